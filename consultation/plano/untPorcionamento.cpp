/*
 * A portions tool window whose parent is the consultation window. FormCreate fills the meal list
 * and the group captions for the consultation's module. Each add or remove press turns the tag
 * into a group code and writes through the consultation's qryAuxiliar, keyed by ui::tag(txtData).
 * It then asks the consultation to reopen its plan. FechaJanelaPorcoes frees the window.
 * JanelaPorcoesSuspensa closes it for a scope and recreates it afterwards.
 */
#include "consultation/plano/untPorcionamento.h"

#include "app/sessao/Sessao.h"
#include "consultation/plano/Porcoes.h"
#include "consultation/plano/Refeicoes.h"
#include "consultation/untConsultas.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Windows.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TfrmPorcionamento* frmPorcionamento = nullptr;

TfrmPorcionamento::TfrmPorcionamento(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmPorcionamento"));
    setWindowTitle(QStringLiteral("Clique para (+) Adiconar ou (-) Remover Porções"));
    // Closing it with its close box frees it, and the destructor then clears frmPorcionamento.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(6);
    auto* topo = new QHBoxLayout;
    auto* lblRefeicao = new QLabel(QStringLiteral("REFEIÇÃO:"), this);
    txtRefeicao = new ui::PickList(this);
    txtRefeicao->setObjectName(QStringLiteral("txtRefeicao"));
    txtRefeicao->setMaxVisibleItems(14);
    txtRefeicao->setMinimumWidth(220);
    auto* lblIncremento = new QLabel(QStringLiteral("INCREMENTO DE PORÇÕES"), this);
    txtIncremento = new plano::IncrementoPorcoes(this);
    txtIncremento->setFixedWidth(70);
    for (QLabel* l : {lblRefeicao, lblIncremento}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    topo->addWidget(lblRefeicao);
    topo->addWidget(txtRefeicao, 1);
    topo->addSpacing(12);
    topo->addWidget(lblIncremento);
    topo->addWidget(txtIncremento);
    v->addLayout(topo);
    Grupos = new plano::PainelGrupos(this);
    v->addWidget(Grupos);

    connect(Grupos, &plano::PainelGrupos::Adiciona, this, ui::guarded(this, &TfrmPorcionamento::AdicionaPorcao));
    connect(Grupos, &plano::PainelGrupos::Remove, this, ui::guarded(this, &TfrmPorcionamento::RemovePorcao));

    ui::runGuarded([this] { FormCreate(); });
    // Fixed size, in the middle of the screen the first time, then where the
    // user left it.
    adjustSize();
    setFixedSize(sizeHint());
    if (QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    ui::keepPlacement(this, ui::KeepPosition);
}

TfrmPorcionamento::~TfrmPorcionamento()
{
    if (frmPorcionamento == this)
        frmPorcionamento = nullptr;
}

TfrmConsultas* TfrmPorcionamento::consulta() const
{
    // Null when the parent is not a consultation window; the add and remove handlers then do
    // nothing.
    return qobject_cast<TfrmConsultas*>(parentWidget());
}

void TfrmPorcionamento::FormCreate()
{
    // The meal list and the captions as the settings and the module are now.
    txtRefeicao->setItems(plano::RotulosRefeicao());
    txtRefeicao->setCurrentIndex(0);
    const TfrmConsultas* c = consulta();
    // Without a consultation, or with a module other than "P", the adult captions are used.
    const bool pediatrico = c && c->Modulo == QLatin1String("P");
    if (sessao)
        Grupos->MostraLegendas(pediatrico, sessao->qryConfig);
}

void TfrmPorcionamento::DefineGrupo(int tag)
{
    const TfrmConsultas* c = consulta();
    // Example: tag 3 gives 13 in module "P" and 3 otherwise.
    GrupoAtual = c && c->Modulo == QLatin1String("P") ? tag + 10 : tag;
}

void TfrmPorcionamento::AdicionaPorcao(int tag)
{
    TfrmConsultas* c = consulta();
    if (!c)
        return;
    DefineGrupo(tag);
    plano::AdicionaPorcao(c->qryAuxiliar, plano::PorcoesConsulta, ui::tag(c->txtData), txtRefeicao->currentText(),
                          GrupoAtual, txtIncremento->value());
    c->ReabrePlano();
}

void TfrmPorcionamento::RemovePorcao(int tag)
{
    TfrmConsultas* c = consulta();
    if (!c)
        return;
    DefineGrupo(tag);
    // The same group in the other numbering: 13 gives 3, and 3 gives 13.
    const int gemeo = GrupoAtual > 10 ? GrupoAtual - 10 : GrupoAtual + 10;
    if (plano::RemovePorcao(c->qryAuxiliar, plano::PorcoesConsulta, ui::tag(c->txtData), txtRefeicao->currentText(),
                            GrupoAtual, txtIncremento->value(), gemeo)
        == plano::Remocao::Inexistente) {
        // A group with no portion in the chosen meal gives a message, and the plan is not
        // reopened.
        ui::informacao(plano::MensagemGrupoInexistente, this);
        return;
    }
    c->ReabrePlano();
}

void TfrmPorcionamento::DefineRefeicao(const QString& refeicao)
{
    plano::MostraRefeicao(txtRefeicao, refeicao);
}

bool FechaJanelaPorcoes()
{
    TfrmPorcionamento* janela = frmPorcionamento;
    if (!janela)
        return false;
    janela->close();
    // Freed now rather than by the event loop: the next use makes a new one.
    delete janela;
    // The destructor has already cleared frmPorcionamento, so the next showModelessOnce builds a
    // new window.
    return true;
}

// The window is closed as soon as the guard is built; m_estavaAberta records whether it existed.
JanelaPorcoesSuspensa::JanelaPorcoesSuspensa(TfrmConsultas* consulta)
    : m_consulta(consulta), m_estavaAberta(FechaJanelaPorcoes())
{
}

JanelaPorcoesSuspensa::~JanelaPorcoesSuspensa()
{
    // The window comes back only if it was open before and the consultation is still being edited.
    // Since the global is null by then, a new window is created.
    if (m_estavaAberta && m_consulta && m_consulta->EmEdicao())
        ui::showModelessOnce(frmPorcionamento, m_consulta);
}
