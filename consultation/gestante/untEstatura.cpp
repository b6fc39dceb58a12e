/*
 * Records the start of a pregnancy follow-up for the patient shown by frmGestante, from her
 * stature in metres and her weight. btnConfirmarClick validates both, draws a code from
 * GEN_GESTANTES_ID, inserts the GESTANTES row and then one GESTANTES_PESOS row for each week from
 * 0 to 40, with the table P and the gain from GanhoEsperado, all in Transacao. The follow-up code
 * is handed back to frmGestante only after the commit.
 */
#include "consultation/gestante/untEstatura.h"

#include "app/sessao/Sessao.h"
#include "consultation/gestante/untGestante.h"
#include "platform/ui/Errors.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEstatura* frmEstatura = nullptr;

// One entry per week from 0 to 40, as indexed by btnConfirmarClick. Each value is stored as-is in
// PES_ESP_P and divided by 100 in GanhoEsperado, reaching 100 at week 40.
const std::array<double, 41> TfrmEstatura::P = {
    0,    0,  0,    0,  0,                         // weeks 0 to 4
    0.5,  1,  1.5,  2,                             // 5 to 8
    4,    6,  8,    10,                            // 9 to 12
    12.5, 15, 17.5, 20,                            // 13 to 16
    25,   30, 35,   40,                            // 17 to 20
    42.5, 45, 47.5, 50,                            // 21 to 24
    55,   60, 65,   70,                            // 25 to 28
    72.5, 75, 77.5, 80, 82.5, 85, 87.5, 90, 92.5, 95, 97.5, 100, // 29 to 40
};

double TfrmEstatura::GanhoEsperado(double Estatura, int Semana)
{
    // A week outside 0 to 40 yields 0 instead of reading past the table.
    if (Semana < 0 || Semana >= int(P.size()))
        return 0;
    // For 1.60 m at week 20: 1.6 × 1.6 = 2.56, × 22.5 = 57.6, × 0.2 = 11.52, and × 40 / 100 =
    // 4.608.
    return Estatura * Estatura * 22.5 * 0.2 * P[Semana] / 100.0;
}

TfrmEstatura::TfrmEstatura(QWidget* parent) : ui::Dialog(parent), Transacao(sessao->BancoDeDados)
{
    setObjectName(QStringLiteral("frmEstatura"));
    setWindowTitle(QStringLiteral("Entre com o paciente a Estatura em metros"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    lblPaciente = new QLabel(this);
    lblPaciente->setObjectName(QStringLiteral("lblPaciente"));
    lblPaciente->setTextFormat(Qt::PlainText);
    // The patient text is copied from frmGestante when the dialog is built, and is empty when
    // there is no frmGestante.
    lblPaciente->setText(QStringLiteral("PACIENTE: ") + (frmGestante ? frmGestante->lblPaciente->text() : QString()));
    layout->addWidget(lblPaciente);
    auto* campos = new QFormLayout;
    txtEstatura = new ui::NumberEdit(this);
    txtEstatura->setObjectName(QStringLiteral("txtEstatura"));
    txtPeso = new ui::NumberEdit(this);
    txtPeso->setObjectName(QStringLiteral("txtPeso"));
    for (ui::NumberEdit* e : {txtEstatura, txtPeso}) {
        e->setDecimals(2);
        e->setDisplayFormat(QStringLiteral(",0.00"));
        ui::setEditable(e, true);
    }
    // A woman's stature in metres (above 10 m is refused as centimetres
    // below) and her weight.
    ui::declareMeasurement(txtEstatura, QStringLiteral("Estatura"), EstaturaMaxima);
    txtEstatura->setRange(EstaturaMinima, EstaturaMaxima);
    ui::declareMeasurement(txtPeso, QStringLiteral("Peso"));
    campos->addRow(QStringLiteral("Estatura:"), txtEstatura);
    campos->addRow(QStringLiteral("Peso:"), txtPeso);
    layout->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    btnConfirmar = ui::plainButton(QStringLiteral("btnConfirmar"), QStringLiteral("Confirmar"), this);
    btnCancelar = ui::plainButton(QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"), this);
    for (QPushButton* b : {btnConfirmar, btnCancelar}) {
        ui::setTag(b, ui::NoEnterAdvance); // Enter on a button presses it
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    ui::installEnterAsTab(this);
    ui::connectClick(btnConfirmar, this, &TfrmEstatura::btnConfirmarClick);
    ui::connectClick(btnCancelar, this, &TfrmEstatura::btnCancelarClick);
}

TfrmEstatura::~TfrmEstatura()
{
    if (frmEstatura == this)
        frmEstatura = nullptr;
}

void TfrmEstatura::btnConfirmarClick()
{
    const double estatura = txtEstatura->value();
    // A stature of 0 or less (a negative one would square into plausible
    // gains) or above 10 m (typed in centimetres) is refused.
    if (estatura <= 0 || estatura > 10) {
        ui::informacao(QStringLiteral("Estatura inválida ou não informada.\nLembre-se de colocar a estatura em metros."),
                       this);
        txtEstatura->setFocus();
        return;
    }
    const double peso = txtPeso->value();
    // A weight of 0 or less is refused with its own message and focus.
    if (peso <= 0) {
        ui::informacao(QStringLiteral("Peso inválido ou não informado."), this);
        txtPeso->setFocus();
        return;
    }
    if (!ui::numberFieldsValid(this))
        return;
    // Without frmGestante, the row is written with patient 0.
    const int paciente = frmGestante ? frmGestante->CodigoPaciente : 0;
    // The code is drawn before the try block, so a failed insert does not hand it back; a Firebird
    // generator is not undone by a rollback.
    const int codigo = db::Query::scalar(Transacao, QStringLiteral("SELECT GEN_ID(GEN_GESTANTES_ID, 1) AS CODIGO FROM RDB$DATABASE")).toInt();
    try {
        db::Query::execute(Transacao,
                           QStringLiteral("INSERT INTO GESTANTES (GES_COD__, GES_INC__, GES_PAC__, GES_EST__, GES_PPG__) "
                                          "VALUES (:CODIGO, CAST('TODAY' AS DATE), :PACIENTE, :ESTATURA, :PESO);"),
                           {{QStringLiteral("CODIGO"), codigo},
                            {QStringLiteral("PACIENTE"), paciente},
                            {QStringLiteral("ESTATURA"), estatura},
                            {QStringLiteral("PESO"), peso}});
        // One query is reused for the 41 week rows, with every parameter set again before each
        // exec.
        db::Query semana(Transacao, QStringLiteral(
                                        "INSERT INTO GESTANTES_PESOS (PES_GES__, PES_SEM__, PES_ESP_P, PES_ESP_K, PES_REA__) "
                                        "VALUES (:PES_GES__, :PES_SEM__, :PES_ESP_P, :PES_ESP_K, :PES_REA__)"));
        for (int w = 0; w <= 40; ++w) {
            semana.setParam(QStringLiteral("PES_GES__"), codigo);
            semana.setParam(QStringLiteral("PES_SEM__"), w);
            semana.setParam(QStringLiteral("PES_ESP_P"), P[w]);
            semana.setParam(QStringLiteral("PES_ESP_K"), GanhoEsperado(estatura, w));
            // The realised weight of every week starts at 0.
            semana.setParam(QStringLiteral("PES_REA__"), 0.0);
            semana.exec();
        }
        Transacao.commit();
    } catch (...) {
        // Nothing of a follow-up that could not be written whole is kept.
        Transacao.rollback();
        // The error still reaches the caller after the rollback, and the dialog does not close.
        throw;
    }
    // Set only after the commit, so frmGestante never gets the code of a follow-up that was rolled
    // back.
    if (frmGestante)
        frmGestante->CodigoAcompanhamento = codigo;
    // 1 means the follow-up was written; Cancelar returns 2.
    done(1);
}

void TfrmEstatura::btnCancelarClick()
{
    done(2);
}
