#pragma once
// What the crash tests share: the helper program run up to a chosen point
// and killed with SIGKILL, and the checks made afterwards.

#include "platform/db/Database.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace falhas {

// The helper (auxiliar_falhas), run until the point the test waits for,
// then killed.
class Auxiliar {
public:
    explicit Auxiliar(const QStringList& argumentos);
    ~Auxiliar();
    // Reads its output until a line starting with `prefixo`; false when it
    // ended first. Lines "CONFIRMADO n" are kept.
    bool espera(const QString& prefixo);
    void mata();
    const QList<int>& confirmados() const { return m_confirmados; }

private:
    void leLinha(const QString& linha);
    QProcess m_p;
    QList<int> m_confirmados;
};

// The test server as a workstation reaches it through the network: a port
// of 127.0.0.1 that forwards every connection to the server's. desliga()
// is the server going away for the workstations (the port stops
// answering and every open connection is cut, as when the server stops or
// the network cable is pulled); liga() is the server back on the same
// port. The server itself and the other tests' connections go on.
class Rede {
public:
    explicit Rede(int portaServidor);
    ~Rede();
    int porta() const { return m_porta; }
    // "127.0.0.1/<porta>:<path>" for a connection string of the server.
    QString atraves(const QString& conexaoServidor) const;
    void desliga();
    void liga();

private:
    void escuta();
    void laco();
    void fechaTudo();
    int m_portaServidor;
    int m_porta = 0;
    int m_escuta = -1;
    std::vector<std::pair<int, int>> m_pares; // workstation side, server side
    std::mutex m_mutex;
    std::atomic<bool> m_fim{false};
    std::thread m_thread;
};

int conta(db::Database& banco, const QString& sql);
int conta(const QString& conexao, const QString& sql, const db::ConnectOptions& opcoes = {});
QString texto(const QString& conexao, const QString& sql);
void executa(const QString& conexao, const QString& sql, const db::ConnectOptions& opcoes = {});
// The services API's validation finds nothing.
void esperaValido(const QString& conexao, const db::ConnectOptions& opcoes = {});
// After a process was killed on the file: the validation finds no damage,
// nothing or the warnings alone that a killed process may leave in a sound
// file (a page it had taken and not yet linked, an orphan page).
void esperaSemDano(const QString& conexao, const db::ConnectOptions& opcoes = {});
// The program's hidden temporary files in a folder.
QStringList temporarios(const QString& pasta);
// The program's start on that database: the control panel connects (and
// puts right what a crash left), then closes again.
void iniciaPrograma(const QString& conexao);
// A backup of `banco` and its restore over a copy: both work and the copy
// holds `pacientes` patients.
void backupERestauracaoFuncionam(const QString& banco, const QString& conexao, int pacientes);

} // namespace falhas
