#pragma once
// What the consultation tests share: rows written straight into a database
// file (patients with their programmed weight, consultations, exams, plan
// templates), the consultation window opened on the control panel, and the
// answers to the dialogs of "Novo".

#include "AppTestSupport.h"
#include "Respondedor.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QLineEdit;

namespace db {
class Transaction;
}
namespace ui {
class ScopedModalRunner;
}
class QDialog;
class TfrmConsultas;
class TfrmEscolhaModulo;
class TfrmTipoPlano;
class TfrmEscolhaPlano;
class TfrmEscolheModuloF;
class TfrmConfirmaConsulta;

namespace consultatest {

// The password of the connections these helpers open (a database behind a
// server); empty for a local file.
void usaSenha(const QString& senha);

// Writes patients (committed).
void inserePacientes(const QString& connectionString, const QList<apptest::Paciente>& pacientes);

// Runs statements on the database file and commits them.
void executa(const QString& connectionString, const QStringList& statements,
             const QList<QPair<QString, QVariant>>& params = {});

struct Consulta {
    int codigo;
    int paciente;
    QDate data;
    QString modulo = QStringLiteral("A");
    double peso = 0;
    double estatura = 0;
    QString fis{};      // CON_FIS__ (empty: NULL)
    int get = 0;        // CON_GET__
    double idade = 30;  // CON_IDA__
};
// Inserts the consultations (committed) and moves GEN_CONSULTAS_ID to the
// highest key, as if the program had made them.
void insereConsultas(const QString& connectionString, const QList<Consulta>& consultas);

// The exam rows a started consultation has: value 0 for every built-in and
// every custom exam (committed).
void insereLinhasExames(const QString& connectionString, const QList<int>& consultas);
// One stored exam value of a consultation (built-in, or custom with
// `personalizado`).
void gravaValorExame(const QString& connectionString, int consulta, int exame, double valor, bool personalizado = false);

// A patient's programmed weight and ethnicity.
void atualizaPaciente(const QString& connectionString, int codigo, const QVariant& pesoProgramado,
                      const QString& etnia = QStringLiteral("BRANCO"));

// Two of the delivered built-in exams shown (1 glucose, 6 cholesterol; the
// others hidden) and two custom exams. The foods of the exchange lists are
// the delivered ones (keys 1 to 64 adult, 65 to 128 pediatric).
void insereExamesEAlimentos(const QString& connectionString);

// A value read through the control panel's read-only transaction: what is
// committed.
QVariant comprometido(const QString& sql, const QList<QPair<QString, QVariant>>& params = {});
int contaComprometido(const QString& sql, const QList<QPair<QString, QVariant>>& params = {});
// The same inside the window's transaction: what the window sees.
int contaNaJanela(TfrmConsultas* janela, const QString& sql, const QList<QPair<QString, QVariant>>& params = {});

// The current value of GEN_CONSULTAS_ID.
qint64 geradorConsultas();

// The consultation window of a patient, shown without a modal loop (the
// test drives it); QtdExames and QtdExamesP as the control panel sets them.
TfrmConsultas* abreConsultas(int paciente);
// The same, on one of its tabs (nullptr: the plan), with "Alterar" pressed
// on the patient's latest consultation.
TfrmConsultas* alteraConsulta(int paciente, QWidget* TfrmConsultas::*aba = nullptr);
// Shows both exam sub-tabs once, as the user does, and goes back to the tab
// shown before: the slots exist from then on (they are made when first shown).
void mostraExames(TfrmConsultas* janela);
// Frees the window (rolling back what it left open).
void fechaConsultas();
// A second consultation window, outside frmConsultas, on frmMenu's
// connection (another workstation's, inside apptest::OutraEstacao::naOutra);
// the caller frees it.
TfrmConsultas* abreOutraConsultas(int paciente);

// Types a number into a field and leaves it, as the user does with Tab: the
// field's exit handlers run whether or not the offscreen window is the
// active one (focus events reach only the active window).
void digitaESai(QLineEdit* campo, const QString& texto);

// Answers the dialogs of "Novo" and "Confirmar" (and any other modal
// window) without showing them. Unset answers: adult module at the server's
// date, default plan, blank template, "Retornar" after a confirmation.
struct Respostas {
    std::function<void(TfrmEscolhaModulo&)> modulo;
    std::function<void(TfrmTipoPlano&)> tipoPlano;
    std::function<void(TfrmEscolhaPlano&)> escolhaPlano;
    std::function<void(TfrmEscolheModuloF&)> moduloF;
    std::function<void(TfrmConfirmaConsulta&)> confirmaConsulta; // "Finalizar Consulta" (unset: "Retornar")
    std::function<void(TfrmConsultas&)> consultas; // the window opened by the control panel
    std::function<void(QDialog&)> outra;           // any other window
    QStringList vistas;                            // objectNames of the windows shown, in order
};
class Respondedor {
public:
    Respondedor();
    ~Respondedor();
    Respostas r;

private:
    testsupport::Respondedor m_respondedor;
};

// Presses "Confirmar" and answers "Finalizar Consulta", which follows the
// saving, with "Retornar".
void confirma(TfrmConsultas* janela);

// The adult and the child of the plan tests: 1 "CARLOS ANDRADE" (1980) and
// 2 "PEDRO COSTA" (2016).
QList<apptest::Paciente> AdultoECrianca();

// The fixture of the consultation's window tests: AbrePainel() starts a
// control panel on a fresh copy of the delivered database with the given
// patients (each with the programmed weight `peso` and `etnia` when given);
// `banco` is that file. The consultation window and the panel go at the end.
class PainelConsultas : public ::testing::Test {
protected:
    void AbrePainel(const QList<apptest::Paciente>& pacientes);
    void AbrePainel(const QList<apptest::Paciente>& pacientes, const QVariant& peso,
                    const QString& etnia = QStringLiteral("BRANCO"));
    void TearDown() override;

    std::unique_ptr<apptest::PainelTeste> painel;
    QString banco;
};

} // namespace consultatest
