#include "consultation/untOBS.h"

#include "app/comum/untImprimir.h"
#include "app/sessao/Sessao.h"
#include "app/comum/untRelatorioBase.h"
#include "consultation/untConsultas.h"
#include "platform/db/RowLock.h"
#include "platform/report/QuerySource.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Placement.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TfrmOBS* frmOBS = nullptr;

TfrmOBS::TfrmOBS(QWidget* parent)
    : ui::Dialog(parent),
      Transacao(sessao->BancoDeDados),
      qryProntuario(Transacao, QStringLiteral("SELECT PAC_NOM__, PAC_OBS__ FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__"))
{
    setObjectName(QStringLiteral("frmOBS"));
    setWindowTitle(QStringLiteral("Prontuário"));
    setCloseBox(false); // no border icons: it closes with "Confirmar" or "Cancelar"
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(914, 523);
    setMinimumSize(914, 523);
    setMaximumSize(922, 534);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    txtObs = new ui::UpperMemo(this);
    txtObs->setObjectName(QStringLiteral("txtObs"));
    ui::setFieldColor(txtObs, Qt::white);
    txtObs->installEventFilter(this);
    layout->addWidget(txtObs, 1);
    auto* botoes = new QHBoxLayout;
    JvXPButton1 = new QPushButton(QStringLiteral("Clique aqui para Incluir os Dados da Consulta Atual"), this);
    JvXPButton1->setObjectName(QStringLiteral("JvXPButton1"));
    btnImprimi = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimi->setObjectName(QStringLiteral("btnImprimi"));
    btnConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(JvXPButton1, 1);
    for (QPushButton* b : {JvXPButton1, btnImprimi, btnConfirmar, btnCancelar}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(32);
        if (b != JvXPButton1)
            botoes->addWidget(b);
    }
    layout->addLayout(botoes);

    ui::connectClick(JvXPButton1, this, &TfrmOBS::JvXPButton1Click);
    ui::connectClick(btnImprimi, this, &TfrmOBS::btnImprimiClick);
    ui::connectClick(btnConfirmar, this, &TfrmOBS::btnConfirmarClick);
    ui::connectClick(btnCancelar, this, &TfrmOBS::btnCancelarClick);
    MontaModeloRelatorio();
    ui::keepPlacement(this, ui::KeepPosition);
    Transacao.start();
    ui::runGuarded([this] { FormCreate(); });
}

TfrmOBS::~TfrmOBS()
{
    if (frmOBS == this)
        frmOBS = nullptr;
    // Transacao rolls back what was not confirmed.
}

int TfrmOBS::Paciente() const
{
    return frmConsultas ? frmConsultas->CodigoPaciente : 0;
}

void TfrmOBS::MontaModeloRelatorio()
{
    using namespace report;
    relatorio::Moldura m = relatorio::AplicaMoldura(frxProntuario, relatorio::VarianteMoldura::Prontuario);
    // The report reads the saved record again at every preparation.
    frxProntuario.addSource(QStringLiteral("qryProntuario"), std::make_shared<QuerySource>(qryProntuario));
    frxProntuario.setBeforePrepare([](Report& r) {
        r.setVariable(QStringLiteral("DATA"), sessao ? ui::formatLongDate(sessao->DataAtual.date()) : QString());
    });
    Band& h = *m.cabecalho;
    // The long date is one line at the top right; the header memo leaves
    // room for it.
    m.textoCabecalho->rect = QRectF(30, 0, m.largura - 30 - 64, 23);
    h.addText(m.largura - 62, 0, 62, 5, QStringLiteral("[DATA]"))
        .setFont(Font(QStringLiteral("Arial"), 8))
        .setAlign(HAlign::Right, VAlign::Top)
        .setWordWrap(false) // a date is one line
        .setName(QStringLiteral("data"));
    h.addText(0, m.yLivre, m.largura, 6, QStringLiteral("Paciente: [qryProntuario.PAC_NOM__]"))
        .setFont(Font(QStringLiteral("Arial"), 11, true))
        .setName(QStringLiteral("paciente"));
    h.addHLine(0, m.yLivre + 7, m.largura);
    h.setHeight(m.yLivre + 9);
    DataBand& dados = frxProntuario.page().body().addData(QStringLiteral("qryProntuario"), 6);
    dados.band.addText(0, 0, m.largura, 6, QStringLiteral("[PAC_OBS__]"))
        .setFont(Font(QStringLiteral("Arial"), 10))
        .setStretch(Stretch::Grow)
        .setName(QStringLiteral("obs"));
    dados.band.setAllowSplit();
}

void TfrmOBS::FormCreate()
{
    // The record is edited from the moment it is shown: the patient row is
    // held first, so the text shown is the latest saved one and another
    // workstation's notes cannot be overwritten by this window's
    // "Confirmar" (nor this window's by theirs) until it closes. A row held
    // elsewhere ends here in the "in use" box and the window is not shown.
    m_bloqueado = false;
    if (!Edicao.take(Transacao, QStringLiteral("PACIENTES"), {{QStringLiteral("PAC_COD__"), Paciente()}},
                     {QStringLiteral("PAC_OBS__")})) {
        ui::informacao(QStringLiteral("Impossível Continuar. O paciente não foi encontrado no banco de dados; "
                                      "ele pode ter sido excluído em outra estação."), this);
        return;
    }
    m_bloqueado = true;
    qryProntuario.close();
    qryProntuario.setParam(QStringLiteral("PAC_COD__"), Paciente());
    qryProntuario.open();
    txtObs->setText(qryProntuario.isEmpty() ? QString() : qryProntuario[QStringLiteral("PAC_OBS__")].asString());
}

QString TfrmOBS::Separador()
{
    QStringList hifens;
    for (int i = 0; i < 96; ++i)
        hifens.append(QStringLiteral("-"));
    return hifens.join(QLatin1Char(' '));
}

QString TfrmOBS::Carimbo(bool temTexto, const QString& data, const QString& idade, const QString& peso,
                         const QString& imc)
{
    const QString doze(12, QLatin1Char(' '));
    QStringList linhas;
    if (temTexto)
        linhas.append(QStringLiteral(" "));
    linhas.append(QStringLiteral("DATA: ") + data + doze + QStringLiteral("IDADE: ") + idade + doze
                  + QStringLiteral("PESO: ") + peso + doze + QStringLiteral("IMC: ") + imc);
    linhas.append(Separador());
    linhas.append(QStringLiteral(" "));
    return linhas.join(QLatin1Char('\n'));
}

void TfrmOBS::IncluiDadosConsulta()
{
    // The texts the consultation window shows at this moment, also for a
    // consultation still being edited.
    QString data, idade, peso, imc;
    if (frmConsultas) {
        data = frmConsultas->txtData->text();
        idade = frmConsultas->txtIdadeC->displayTextFor(frmConsultas->txtIdadeC->value());
        peso = frmConsultas->txtPesoC->displayTextFor(frmConsultas->txtPesoC->value());
        imc = frmConsultas->txtIMC->displayTextFor(frmConsultas->txtIMC->value());
    }
    const QString atual = txtObs->text();
    const QString carimbo = Carimbo(!atual.isEmpty(), data, idade, peso, imc);
    txtObs->setText(atual.isEmpty() ? carimbo : atual + QLatin1Char('\n') + carimbo);
    txtObs->moveCursor(QTextCursor::End);
}

void TfrmOBS::txtObsKeyDown(int key)
{
    if (key == Qt::Key_F5)
        IncluiDadosConsulta();
}

bool TfrmOBS::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtObs && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5) {
        ui::runGuarded([this] { txtObsKeyDown(Qt::Key_F5); });
        return true;
    }
    return ui::Dialog::eventFilter(watched, event);
}

void TfrmOBS::JvXPButton1Click()
{
    IncluiDadosConsulta();
    txtObs->setFocus();
}

void TfrmOBS::Grava()
{
    // After a lost connection: held again, and refused (nothing written,
    // the text stays) when another workstation saved notes meanwhile.
    Edicao.check();
    db::Query::execute(Transacao, QStringLiteral("UPDATE PACIENTES SET PAC_OBS__ = :PAC_OBS__ WHERE PAC_COD__ = :PAC_COD__"),
                       {{QStringLiteral("PAC_OBS__"), txtObs->text()}, {QStringLiteral("PAC_COD__"), Paciente()}});
    Transacao.commit();
    Edicao.release();
}

void TfrmOBS::btnConfirmarClick()
{
    Grava();
    done(1);
}

void TfrmOBS::btnCancelarClick()
{
    Transacao.rollback();
    done(2);
}

void TfrmOBS::btnImprimiClick()
{
    // The text is saved whatever is pressed afterwards; the window goes on
    // in a new transaction, the row held again and the text read again
    // from it. When another workstation took the row in between, the box
    // says so and the window closes: its text is saved.
    Grava();
    if (!ui::runGuarded([this] { FormCreate(); }) || !m_bloqueado) {
        done(1);
        return;
    }
    ui::createOnce(frmImprimir, this);
    frmImprimir->frxRelatorio = &frxProntuario;
    ui::showModal(frmImprimir);
}
