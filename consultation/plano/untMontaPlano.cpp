/*
 * The plan-template editor dialog: the constructor builds the screen, wires the group panels and
 * the grid, then opens with no template shown. One flag, m_editando, gates every action.
 * IniciaEdicao sets it. "Confirmar" commits the shared Transacao and "Cancelar" rolls it back, and
 * both then reload the template whose code the header shows. Each portion press writes through
 * qryAuxiliar and then calls ReabrePlano, which reloads the rows and redraws the chart through
 * AtualizaDados. The type text Selecionar puts into txtTipo decides the captions, the reference
 * lines and how the chart divides.
 */
#include "consultation/plano/untMontaPlano.h"

#include "app/sessao/Sessao.h"
#include "consultation/plano/GraficoPlano.h"
#include "consultation/plano/Porcoes.h"
#include "consultation/plano/Refeicoes.h"
#include "consultation/plano/VistaPlano.h"
#include "consultation/plano/untAssistenteMontaPlano.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The single editor instance; the destructor clears it only when it still points to that window.
TfrmMontaPlano* frmMontaPlano = nullptr;

namespace {

// These are compared with the type text that the SELECT's CASE makes from PLA_MOD__ ('A' or 'P').
// Any other mode code passes through unchanged and matches neither.
const QString kAdulto = QStringLiteral("ADULTO");
const QString kPediatrico = QStringLiteral("PEDIATRICO");

// The settings row the editor names meals and groups from: the settings
// window's own, which opens the editor; the session's otherwise.
const db::Query& configuracoes()
{
    // The pointer is read on every call, so a caller that resets it to null sends the editor back
    // to the session row at once.
    return TfrmMontaPlano::ConfiguracoesDoChamador ? *TfrmMontaPlano::ConfiguracoesDoChamador : sessao->qryConfig;
}

} // namespace

// Starts null, so the session settings are used until the settings window supplies its own query.
const db::Query* TfrmMontaPlano::ConfiguracoesDoChamador = nullptr;

// All four queries are built on Transacao, so rows that qryAuxiliar writes are read back by
// datPlano and qryTotais before any commit. The LEFT JOIN keeps a template that has no menu list,
// with PLA_CAR__ null.
TfrmMontaPlano::TfrmMontaPlano(QWidget* parent)
    : ui::Dialog(parent),
      Transacao(sessao->BancoDeDados),
      datRegistro(Transacao, QStringLiteral(
                                 "SELECT P.PLA_COD__, P.PLA_GRU__, P.PLA_DES__, "
                                 "CASE P.PLA_MOD__ WHEN 'A' THEN 'ADULTO' WHEN 'P' THEN 'PEDIATRICO' ELSE P.PLA_MOD__ END AS PLA_MOD__, "
                                 "L.LIS_DES__ AS PLA_CAR__, P.PLA_OBS__ "
                                 "FROM PLANOS P LEFT JOIN LISTAS L ON (L.LIS_COD__ = P.PLA_CAR__) "
                                 "WHERE P.PLA_COD__ = :PLA_COD__")),
      datPlano(Transacao, plano::SqlLinhasPlano(plano::PorcoesModelo, QStringLiteral("PLA_COD__"))),
      qryTotais(Transacao, plano::SqlTotaisPlano(plano::PorcoesModelo, QStringLiteral("PLANO"))),
      qryAuxiliar(Transacao),
      dtsPlano(datPlano)
{
    setObjectName(QStringLiteral("frmMontaPlano"));
    setWindowTitle(QStringLiteral("Montagem de Planos "));
    // No close box: "Fechar" closes the editor, and only while no template
    // is being edited.
    setCloseBox(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The widgets must exist before the connects below take their pointers.
    MontaTela();
    setFixedSize(1000, 690);
    ui::installEnterAsTab(this);
    ui::keepPlacement(this, ui::KeepPosition);

    ui::connectClick(btnNovo, this, &TfrmMontaPlano::btnNovoClick);
    ui::connectClick(btnConfirmar, this, &TfrmMontaPlano::btnConfirmarClick);
    ui::connectClick(btnCancelar, this, &TfrmMontaPlano::btnCancelarClick);
    ui::connectClick(btnFechar, this, &TfrmMontaPlano::btnFecharClick);
    // A panel press carries the group's tag; AdicionaPorcao and RemovePorcao turn it into a group
    // code.
    connect(Grupos, &plano::PainelGrupos::Adiciona, this, ui::guarded(this, &TfrmMontaPlano::AdicionaPorcao));
    connect(Grupos, &plano::PainelGrupos::Remove, this, ui::guarded(this, &TfrmMontaPlano::RemovePorcao));
    connect(grdGrade, &ui::GroupedGrid::rowClicked, this,
            ui::guarded([this](const QString& refeicao) { grdGradeClick(refeicao); }));

    // The order matters. The meal list is filled first, the browse state is set, and code 0 is
    // opened (the same value CodigoMostrado gives for a blank header). Selecionar then finds no
    // row and clears the captions, the lines and the chart.
    FormCreate();
    MudaEstado(false);
    AbreRegistro(0);
    Selecionar();
}

TfrmMontaPlano::~TfrmMontaPlano()
{
    // Checks identity so that a newer instance already stored in the global is not lost.
    if (frmMontaPlano == this)
        frmMontaPlano = nullptr;
}

void TfrmMontaPlano::MontaTela()
{
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    raiz->setSpacing(6);

    // ---- The template shown
    auto* cabecalho = new QFrame(this);
    cabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    cabecalho->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(cabecalho);
    g->setContentsMargins(6, 6, 6, 6);
    txtCodPlano = ui::displayField(QStringLiteral("txtCodPlano"), cabecalho, 60);
    txtDesPlano = ui::displayField(QStringLiteral("txtDesPlano"), cabecalho);
    txtTipo = ui::displayField(QStringLiteral("txtTipo"), cabecalho, 110);
    txtGrupo = ui::displayField(QStringLiteral("txtGrupo"), cabecalho);
    txtCardapio = ui::displayField(QStringLiteral("txtCardapio"), cabecalho);
    // Holds PLA_OBS__ of the template shown; it is never displayed.
    txtObsPlano = new ui::Memo(cabecalho);
    txtObsPlano->setObjectName(QStringLiteral("txtObsPlano"));
    txtObsPlano->setVisible(false);
    g->addWidget(ui::boldLabel(QStringLiteral("Plano:"), cabecalho), 0, 0);
    g->addWidget(txtCodPlano, 0, 1);
    g->addWidget(txtDesPlano, 0, 2, 1, 3);
    g->addWidget(ui::boldLabel(QStringLiteral("Tipo:"), cabecalho), 1, 0);
    g->addWidget(txtTipo, 1, 1);
    g->addWidget(ui::boldLabel(QStringLiteral("Grupo:"), cabecalho), 1, 2);
    g->addWidget(txtGrupo, 1, 3);
    g->addWidget(ui::boldLabel(QStringLiteral("Cardápio:"), cabecalho), 2, 0);
    g->addWidget(txtCardapio, 2, 1, 1, 3);
    g->setColumnStretch(3, 1);
    btnNovo = ui::plainButton(QStringLiteral("btnNovo"), QStringLiteral("Clique aqui para Iniciar Alterar ou Excluir um Plano"),
                              cabecalho);
    btnNovo->setMinimumSize(260, 66);
    QFont fb = btnNovo->font();
    fb.setBold(true);
    btnNovo->setFont(fb);
    // The button spans the header's three rows in column 5, beside the fields.
    g->addWidget(btnNovo, 0, 5, 3, 1);
    raiz->addWidget(cabecalho);

    // ---- The portions: meal, increment and the eight groups
    auto* porcoes = new QHBoxLayout;
    auto* lblRefeicao = ui::boldLabel(QStringLiteral("REFEIÇÃO:"), this);
    txtRefeicao = new ui::PickList(this);
    txtRefeicao->setObjectName(QStringLiteral("txtRefeicao"));
    txtRefeicao->setMaxVisibleItems(14);
    txtRefeicao->setMinimumWidth(240);
    txtIncremento = new plano::IncrementoPorcoes(this);
    txtIncremento->setFixedWidth(70);
    porcoes->addWidget(lblRefeicao);
    porcoes->addWidget(txtRefeicao);
    porcoes->addSpacing(12);
    porcoes->addWidget(ui::boldLabel(QStringLiteral("INCREMENTO DE PORÇÕES"), this));
    porcoes->addWidget(txtIncremento);
    porcoes->addStretch(1);
    raiz->addLayout(porcoes);
    Grupos = new plano::PainelGrupos(this);
    raiz->addWidget(Grupos);

    // ---- The template's rows and its chart
    auto* painel = new QFrame(this);
    painel->setObjectName(QStringLiteral("Panel6"));
    painel->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(painel);
    h->setContentsMargins(3, 3, 3, 3);
    h->setSpacing(4);
    grdGrade = new ui::GroupedGrid(painel);
    grdGrade->setObjectName(QStringLiteral("grdGrade"));
    plano::ConfiguraGradePlano(dtsPlano, grdGrade);
    h->addWidget(grdGrade, 1);
    GraficoPlano = new plano::GraficoPlano(painel);
    GraficoPlano->setObjectName(QStringLiteral("GraficoPlano"));
    GraficoPlano->setFixedWidth(394);
    h->addWidget(GraficoPlano);
    raiz->addWidget(painel, 1);

    // ---- Buttons
    auto* barra = new QHBoxLayout;
    btnConfirmar = ui::plainButton(QStringLiteral("btnConfirmar"), QStringLiteral("Confirmar"), this);
    btnCancelar = ui::plainButton(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), this);
    btnFechar = ui::plainButton(QStringLiteral("btnFechar"), QStringLiteral("Fechar"), this);
    for (QPushButton* b : {btnConfirmar, btnCancelar, btnFechar})
        b->setFixedWidth(100);
    barra->addWidget(btnConfirmar);
    barra->addWidget(btnCancelar);
    barra->addStretch(1);
    barra->addWidget(btnFechar);
    raiz->addLayout(barra);
}

void TfrmMontaPlano::FormCreate()
{
    // "01 - " followed by the breakfast's name, as the settings name it now.
    txtRefeicao->setItems(plano::RotulosRefeicao(configuracoes()));
    // Index 0 is the first meal of the list.
    txtRefeicao->setCurrentIndex(0);
}

// Worked values: " 12 " gives 12; "" or "abc" fails toInt and gives 0.
int TfrmMontaPlano::CodigoMostrado() const
{
    bool ok = false;
    const int codigo = txtCodPlano->text().trimmed().toInt(&ok);
    return ok ? codigo : 0;
}

bool TfrmMontaPlano::Pediatrico() const
{
    // Exact match against the trimmed text that Selecionar writes.
    return txtTipo->text() == kPediatrico;
}

// Outside editing only "Novo" and "Fechar" work; inside editing only "Confirmar" and "Cancelar".
// The handlers test m_editando again, so a call made in code is gated too.
void TfrmMontaPlano::MudaEstado(bool Editando)
{
    m_editando = Editando;
    btnNovo->setEnabled(!Editando);
    btnFechar->setEnabled(!Editando);
    btnConfirmar->setEnabled(Editando);
    btnCancelar->setEnabled(Editando);
}

// The query is closed before setParam so that the new code takes effect on open. The header is not
// refreshed here; only Selecionar rewrites it.
void TfrmMontaPlano::AbreRegistro(int Codigo)
{
    datRegistro.close();
    datRegistro.setParam(QStringLiteral("PLA_COD__"), Codigo);
    datRegistro.open();
    ReabrePlano();
}

void TfrmMontaPlano::ReabrePlano()
{
    // 0 when no PLANOS row matched, and that 0 is what the rows are reopened for.
    const int registro = datRegistro.isOpen() && !datRegistro.isEmpty()
                             ? datRegistro[QStringLiteral("PLA_COD__")].asInteger() : 0;
    // The opening recomputes the bars and opens every meal.
    plano::ReabrePlano(datPlano, QStringLiteral("PLA_COD__"), registro, QStringLiteral("PLA_COD__"), grdGrade, [this] {
        // Runs after the rows are reopened, so the chart and the expanded groups reflect the new
        // rows.
        AtualizaDados();
        grdGrade->expandAllGroups();
    });
}

void TfrmMontaPlano::Selecionar()
{
    for (QLineEdit* e : {txtCodPlano, txtDesPlano, txtTipo, txtGrupo, txtCardapio})
        e->clear();
    txtObsPlano->clear();
    // Fields are cleared first, so an empty result leaves a blank header and CodigoMostrado
    // returns 0.
    if (!datRegistro.isOpen() || datRegistro.isEmpty()) {
        // No template shown yet: no captions, no lines.
        Grupos->LimpaLegendas();
        GraficoPlano->MostraLinhas(plano::FaixaReferencia::Nenhuma);
        AtualizaDados();
        return;
    }
    txtCodPlano->setText(datRegistro[QStringLiteral("PLA_COD__")].asString().trimmed());
    txtDesPlano->setText(datRegistro[QStringLiteral("PLA_DES__")].asString().trimmed());
    txtGrupo->setText(datRegistro[QStringLiteral("PLA_GRU__")].asString().trimmed());
    txtTipo->setText(datRegistro[QStringLiteral("PLA_MOD__")].asString().trimmed());
    txtCardapio->setText(datRegistro[QStringLiteral("PLA_CAR__")].asString().trimmed());
    txtObsPlano->setText(datRegistro[QStringLiteral("PLA_OBS__")].asString().trimmed());
    // Any type other than "ADULTO", an unmapped mode code included, gets the non-adult captions
    // and lines.
    const bool adulto = txtTipo->text() == kAdulto;
    Grupos->MostraLegendas(!adulto, configuracoes());
    // Carbohydrates 65 % and 45 % always; an adult template fat 25 and 35 %,
    // protein 10 and 30 %; any other fat 30 and 40 %, protein 5 and 20 %.
    GraficoPlano->MostraLinhas(adulto ? plano::FaixaReferencia::QuatroAnosOuMais : plano::FaixaReferencia::AteTresAnos);
    AtualizaDados();
    grdGrade->expandAllGroups();
}

void TfrmMontaPlano::AtualizaDados()
{
    // The chart is cleared first, so the early return below leaves it empty rather than stale.
    GraficoPlano->Limpa();
    const int registro = datRegistro.isOpen() && !datRegistro.isEmpty()
                             ? datRegistro[QStringLiteral("PLA_COD__")].asInteger() : 0;
    const QString tipo = txtTipo->text();
    // Example: a template whose mode is 'X' shows "X" and draws no bars; so does a header with no
    // row (registro 0).
    if (registro <= 0 || (tipo != kAdulto && tipo != kPediatrico))
        return;
    // Adult: shares of the grams; pediatric: shares of the energy.
    GraficoPlano->MostraPartes(plano::PartesDoPlano(qryTotais, QStringLiteral("PLANO"), registro,
                                                    tipo == kAdulto ? plano::BaseDivisao::Gramas
                                                                    : plano::BaseDivisao::Energia));
}

void TfrmMontaPlano::IniciaEdicao()
{
    MudaEstado(true);
    txtRefeicao->setFocus();
}

// ---------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------

void TfrmMontaPlano::btnNovoClick()
{
    if (m_editando)
        return;
    ui::showModalOnce(frmAssistenteMontaPlano, this);
}

void TfrmMontaPlano::FimEdicao()
{
    // Editing is left before the reload, so the buttons are back to browse state even if opening
    // fails.
    MudaEstado(false);
    // The header keeps what it shows (a cancelled new template too) until
    // another template is shown; rows and chart are read again.
    AbreRegistro(CodigoMostrado());
}

void TfrmMontaPlano::btnConfirmarClick()
{
    if (!m_editando)
        return;
    // The commit comes before FimEdicao, so the reload reads committed rows.
    Transacao.commit();
    FimEdicao();
}

void TfrmMontaPlano::btnCancelarClick()
{
    if (!m_editando)
        return;
    // The rollback also undoes the wizard's header insert. A cancelled new template then matches
    // no row: its rows and chart clear, while the header keeps its text.
    Transacao.rollback();
    FimEdicao();
}

void TfrmMontaPlano::btnFecharClick()
{
    if (m_editando)
        return;
    // Reached only outside editing, so no open change is left when the dialog ends.
    done(QDialog::Accepted);
}

// ---------------------------------------------------------------------------
// Portions
// ---------------------------------------------------------------------------

void TfrmMontaPlano::AdicionaPorcao(int tag)
{
    // Only while a template is being edited; otherwise the press does nothing.
    if (!m_editando)
        return;
    // Pediatrico decides which numbering the tag maps to; the last code pressed is kept in
    // GrupoAtual.
    GrupoAtual = plano::CodigoGrupo(tag, Pediatrico());
    // The row is keyed by the header's code and the meal list's label, and the increment's value
    // sets how many portions are added.
    plano::AdicionaPorcao(qryAuxiliar, plano::PorcoesModelo, CodigoMostrado(), txtRefeicao->currentText(), GrupoAtual,
                          txtIncremento->value());
    ReabrePlano();
}

void TfrmMontaPlano::RemovePorcao(int tag)
{
    if (!m_editando)
        return;
    GrupoAtual = plano::CodigoGrupo(tag, Pediatrico());
    // When the group has no portion in that meal, a message is shown and nothing is reloaded.
    if (plano::RemovePorcao(qryAuxiliar, plano::PorcoesModelo, CodigoMostrado(), txtRefeicao->currentText(), GrupoAtual,
                            txtIncremento->value())
        == plano::Remocao::Inexistente) {
        ui::informacao(plano::MensagemGrupoInexistente, this);
        return;
    }
    ReabrePlano();
}

void TfrmMontaPlano::grdGradeClick(const QString& refeicao)
{
    // Only while editing; a click that yields an empty meal text leaves the meal list as it is.
    if (m_editando && !refeicao.isEmpty())
        plano::MostraRefeicao(txtRefeicao, refeicao);
}
