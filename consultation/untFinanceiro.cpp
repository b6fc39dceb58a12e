/*
 * Records the payment of the consultation whose key comes from frmConfirmaConsulta. FormCreate
 * runs from the constructor: it loads the payment forms, then holds the row's three payment
 * columns through Edicao, or only watches them when the row is in use elsewhere. It then prefills
 * the fields from the row, or from the patient's fee when the row has no amount.
 * btnConfirmaConsultaClick validates the input, updates the row inside Transacao, commits and
 * releases the hold. It ends with 1 when the payment is written and 3 when it is not; Cancelar
 * ends with 2.
 */
#include "consultation/untFinanceiro.h"

#include "app/comum/untManutencaoCadastros.h"
#include "app/sessao/Sessao.h"
#include "consultation/untConfirmaConsulta.h"
#include "platform/db/Reconnect.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFinanceiro* frmFinanceiro = nullptr;

// qryAuxiliar runs inside Transacao, so it reads within the same transaction that holds the row
// and writes the payment.
TfrmFinanceiro::TfrmFinanceiro(QWidget* parent)
    : ui::Dialog(parent), Transacao(sessao->BancoDeDados), qryAuxiliar(Transacao)
{
    // What is still open when the form goes is kept.
    Transacao.setCommitOnDestroy(true);
    setObjectName(QStringLiteral("frmFinanceiro"));
    setWindowTitle(QStringLiteral("Financeiro"));
    setCloseBox(false); // no border icons: "Confirmar" or "Cancelar"
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    txtData = new ui::DateEdit(this);
    txtData->setObjectName(QStringLiteral("txtData"));
    txtValor = new ui::NumberEdit(this);
    txtValor->setObjectName(QStringLiteral("txtValor"));
    txtValor->setDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    ui::declareAmount(txtValor, QStringLiteral("Valor Pago")); // never negative: a typed "-" is refused
    // A zero amount is shown as 0,00, which keeps it apart from an empty field that setRequired
    // refuses.
    txtValor->setZeroAsEmpty(false);
    txtValor->setRequired(true); // an empty "Valor Pago" is no payment of 0,00
    txtForma = new ui::PickList(this);
    txtForma->setObjectName(QStringLiteral("txtForma"));
    for (QWidget* w : {static_cast<QWidget*>(txtData), static_cast<QWidget*>(txtValor), static_cast<QWidget*>(txtForma)})
        ui::setEditable(w, true);
    campos->addRow(QStringLiteral("Data do Pagamento:"), txtData);
    campos->addRow(QStringLiteral("Valor Pago:"), txtValor);
    campos->addRow(QStringLiteral("Forma de Pagamento:"), txtForma);
    layout->addLayout(campos);

    btnFormas = new QPushButton(
        QStringLiteral(" Escolha uma forma de pagamento acima ou   clique aqui para excluir ou incluir um item"), this);
    btnFormas->setObjectName(QStringLiteral("btnFormas"));
    layout->addWidget(btnFormas);
    auto* botoes = new QHBoxLayout;
    btnConfirmaConsulta = new QPushButton(QStringLiteral("Confirmar"), this);
    btnConfirmaConsulta->setObjectName(QStringLiteral("btnConfirmaConsulta"));
    btnCancelaConsulta = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelaConsulta->setObjectName(QStringLiteral("btnCancelaConsulta"));
    botoes->addStretch(1);
    botoes->addWidget(btnConfirmaConsulta);
    botoes->addWidget(btnCancelaConsulta);
    layout->addLayout(botoes);
    for (QPushButton* b : {btnFormas, btnConfirmaConsulta, btnCancelaConsulta}) {
        b->setAutoDefault(false);
        ui::setTag(b, ui::NoEnterAdvance); // Enter on a button presses it
    }
    ui::installEnterAsTab(this);
    ui::connectClick(btnFormas, this, &TfrmFinanceiro::btnFormasClick);
    ui::connectClick(btnConfirmaConsulta, this, &TfrmFinanceiro::btnConfirmaConsultaClick);
    ui::connectClick(btnCancelaConsulta, this, &TfrmFinanceiro::btnCancelaConsultaClick);
    // FormCreate rethrows database errors other than "in use"; runGuarded keeps them from leaving
    // the constructor.
    ui::runGuarded([this] { FormCreate(); });
}

TfrmFinanceiro::~TfrmFinanceiro()
{
    if (frmFinanceiro == this)
        frmFinanceiro = nullptr;
}

int TfrmFinanceiro::Consulta() const
{
    // Without frmConfirmaConsulta the key is 0, and the row lookups find nothing.
    return frmConfirmaConsulta ? frmConfirmaConsulta->Consulta() : 0;
}

void TfrmFinanceiro::CarregarFormas()
{
    // Also called again by btnFormasClick after the list has been maintained, so new or removed
    // forms show up at once.
    txtForma->setItems(DescricoesCadastro(Transacao, QStringLiteral("FORMA_PAGTO")));
}

void TfrmFinanceiro::FormCreate()
{
    CarregarFormas();
    // The payment shown is read from the held row: what another
    // workstation records meanwhile is refused at once, and this form's
    // "Confirmar" never replaces a payment it did not show. A row held
    // elsewhere now is only watched: its "Confirmar" is refused then.
    const db::RowKey chave = {{QStringLiteral("CON_COD__"), Consulta()}};
    const QStringList pagamento = {QStringLiteral("CON_DAT_B"), QStringLiteral("CON_VAL__"), QStringLiteral("CON_FOR_P")};
    try {
        Edicao.take(Transacao, QStringLiteral("CONSULTAS"), chave, pagamento);
    } catch (const db::Error& e) {
        // Only "in use" falls back to watching the row; any other failure of take propagates.
        if (e.kind() != db::ErrorKind::InUse)
            throw;
        Edicao.watch(Transacao, QStringLiteral("CONSULTAS"), chave, pagamento);
    }
    qryAuxiliar.setSql(QStringLiteral("SELECT CON_PAC__, CON_DAT_B, CON_VAL__, CON_FOR_P FROM CONSULTAS "
                                      "WHERE CON_COD__ = :CON_COD__"));
    qryAuxiliar.setParam(QStringLiteral("CON_COD__"), Consulta());
    qryAuxiliar.open();
    QDate data;
    double valor = 0;
    QString forma;
    // With no consultation row, the date stays invalid, the amount 0 and the form empty, so the
    // defaults below apply.
    if (!qryAuxiliar.isEmpty()) {
        data = qryAuxiliar[QStringLiteral("CON_DAT_B")].asDate();
        valor = qryAuxiliar[QStringLiteral("CON_VAL__")].asDouble();
        forma = qryAuxiliar[QStringLiteral("CON_FOR_P")].asString();
        // A consultation without an amount yet takes the patient's
        // arrangement and fee.
        if (valor == 0) {
            const int paciente = qryAuxiliar[QStringLiteral("CON_PAC__")].asInteger();
            qryAuxiliar.setSql(QStringLiteral("SELECT PAC_CON__, PAC_VAL__ FROM PACIENTES WHERE PAC_COD__ = :PAC_COD__"));
            qryAuxiliar.setParam(QStringLiteral("PAC_COD__"), paciente);
            qryAuxiliar.open();
            // The patient query reuses qryAuxiliar, so the close below closes that one. Example:
            // with CON_VAL__ 0 and PAC_VAL__ 120, Valor Pago starts at 120,00 and the form comes
            // from PAC_CON__.
            valor = qryAuxiliar.isEmpty() ? 0 : qryAuxiliar[QStringLiteral("PAC_VAL__")].asDouble();
            forma = qryAuxiliar.isEmpty() ? QString() : qryAuxiliar[QStringLiteral("PAC_CON__")].asString();
        }
        qryAuxiliar.close();
    }
    // An invalid date becomes the session's current date, a negative amount becomes 0, and a blank
    // form becomes "DINHEIRO".
    txtData->setDate(data.isValid() ? data : sessao->DataAtual.date());
    txtValor->setValue(valor > 0 ? valor : 0.0);
    txtForma->setStoredText(forma.trimmed().isEmpty() ? QStringLiteral("DINHEIRO") : forma);
}

void TfrmFinanceiro::btnFormasClick()
{
    // The callback reloads txtForma's items after the maintenance window changes the payment
    // forms.
    ManutencaoCadastro(this, QStringLiteral("FORMA_PAGTO"), txtForma, [this] { CarregarFormas(); });
}

void TfrmFinanceiro::btnConfirmaConsultaClick()
{
    const QDate data = txtData->date();
    // These checks run before the transaction starts, so an invalid input writes nothing and keeps
    // the form open.
    if (!data.isValid()) {
        ui::informacao(QStringLiteral("Data Inválida ou não Informada."), this);
        txtData->setFocus();
        return;
    }
    if (!ui::numberFieldsValid(this))
        return;
    // The payment handles its own failures: whatever goes wrong is undone
    // and told in Portuguese, and the form closes. A lost connection and a
    // payment changed elsewhere while it was lost keep the form open with
    // what was typed, nothing written.
    bool gravado = false;
    try {
        Transacao.start();
        // This is where a watched or lost hold is refused, before the UPDATE.
        Edicao.check();
        const int linhas = db::Query::execute(
            Transacao,
            QStringLiteral("UPDATE CONSULTAS SET CON_DAT_B = :DATA, CON_VAL__ = :VALOR, CON_FOR_P = :FORMA "
                           "WHERE CON_COD__ = :CON_COD__"),
            {{QStringLiteral("DATA"), data},
             {QStringLiteral("VALOR"), QVariant::fromValue(db::Money::fromDouble(txtValor->value()))},
             {QStringLiteral("FORMA"), txtForma->storedText()},
             {QStringLiteral("CON_COD__"), Consulta()}});
        // If no row matches, or more than one does, the UPDATE is treated as a failure. The error
        // kind is Other, so it ends in the rollback and message below.
        if (linhas != 1)
            throw db::Error(db::ErrorKind::Other, QStringLiteral("The consultation was not found."));
        Transacao.commit();
        // The hold is released only after a successful commit.
        Edicao.release();
        gravado = true;
    } catch (const db::Error& e) {
        // These two errors skip the rollback, the message and done, so the typed values stay in
        // the open form.
        if (e.kind() == db::ErrorKind::Changed || db::isConnectionLost(e))
            throw;
    } catch (const std::exception&) {
    }
    if (!gravado) {
        try {
            // A failed rollback is ignored, so the message and the close still happen.
            Transacao.rollback();
        } catch (const std::exception&) {
        }
        ui::informacao(ErroPagamento, this);
    }
    // Result 1 means the payment was written; 3 means the message was shown and nothing was saved.
    done(gravado ? 1 : 3);
}

void TfrmFinanceiro::btnCancelaConsultaClick()
{
    // Result 2 writes nothing here.
    done(2);
}
