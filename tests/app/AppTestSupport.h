#pragma once
// What the window tests of the application share: a delivered database of
// their own with some patients, the connection settings pointing at it, and a
// control panel on it.

#include "TestSupport.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <QString>
#include <memory>
#include <utility>

class QAbstractButton;
class TfrmMenu;

namespace apptest {

struct Paciente {
    int codigo;
    QString nome;
    QString sexo;
    QDate nascimento;
    QString fone;
};

// Writes patients straight into a database file (committed).
void inserePacientes(const QString& connectionString, const QList<Paciente>& pacientes);

// Points "CaminhoBD" (and optionally "Servidor") at the given strings.
void configuraConexao(const QString& caminhoBD, const QString& servidor = QString());

// The control panel created and freed on "CaminhoBD" = `caminhoBD` (and
// "Servidor"), as the program starts it: the messages it showed, each
// answered OK. `antes` runs just before the panel is created.
QStringList mensagensDoPainel(const QString& caminhoBD, const QString& servidor = QString(),
                              const std::function<void()>& antes = {});

// A control panel on a fresh copy of the delivered database; frmMenu is set
// while it lives. The splash does not wait.
class PainelTeste {
public:
    explicit PainelTeste(const QList<Paciente>& pacientes = {});
    ~PainelTeste();
    TfrmMenu* menu() const { return m_menu; }
    const testsupport::TempDatabase& banco() const { return m_db; }

private:
    testsupport::TempDatabase m_db;
    TfrmMenu* m_menu = nullptr;
};

// Clicks `botao` ("Alterar" of a row that another workstation holds): the
// click must end at once (under 2 s) in the one error box of a row in use,
// which leads with ui::registroEmUso().
void esperaRecusaEmUso(QAbstractButton* botao);

// The other workstation of a test on the server: a second control panel
// with a connection of its own to the same database (the connection
// settings of this workstation's panel, which must be frmMenu). The windows
// made inside naOutra() belong to it: they take frmMenu's connection when
// they are created, as every window of the program does.
class OutraEstacao {
public:
    OutraEstacao();
    ~OutraEstacao();
    TfrmMenu* painel() const { return m_menu; }

    // Runs f with frmMenu pointing at the other workstation's panel.
    template <class F>
    auto naOutra(F&& f)
    {
        struct Volta {
            TfrmMenu* esta;
            ~Volta() { restaura(esta); }
        } volta{troca(m_menu)};
        return std::forward<F>(f)();
    }

private:
    static TfrmMenu* troca(TfrmMenu* painel);
    static void restaura(TfrmMenu* painel);
    TfrmMenu* m_menu = nullptr;
};

// The fixture of the tests of two workstations on the test server (the
// "fbserver" fixture): a fresh copy of the delivered database on the server
// (`cs`), a connection of the test's own to it (`banco`), this
// workstation's control panel (`menu`, frmMenu) and the other workstation
// (`outra`). Skipped without a server. PreparaBanco() writes what the test
// needs into the file before the panels start; a test's own SetUp calls
// this one first and stops when it skipped or failed.
class DuasEstacoes : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual void PreparaBanco() {}
    bool Interrompido() const { return IsSkipped() || HasFatalFailure(); }

    testsupport::FirebirdServer server;
    QString cs;
    db::Database banco;
    TfrmMenu* menu = nullptr;
    std::unique_ptr<OutraEstacao> outra;
};

} // namespace apptest
