#pragma once
// What the crash tests share: the helper program run up to a chosen point
// and killed with SIGKILL, and the checks made afterwards.

#include "platform/db/Database.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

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

int conta(db::Database& banco, const QString& sql);
int conta(const QString& conexao, const QString& sql, const db::ConnectOptions& opcoes = {});
QString texto(const QString& conexao, const QString& sql);
void executa(const QString& conexao, const QString& sql, const db::ConnectOptions& opcoes = {});
// The services API's validation finds nothing.
void esperaValido(const QString& conexao, const db::ConnectOptions& opcoes = {});
// The program's hidden temporary files in a folder.
QStringList temporarios(const QString& pasta);
// The program's start on that database: the control panel connects (and
// puts right what a crash left), then closes again.
void iniciaPrograma(const QString& conexao);
// A backup of `banco` and its restore over a copy: both work and the copy
// holds `pacientes` patients.
void backupERestauracaoFuncionam(const QString& banco, const QString& conexao, int pacientes);

} // namespace falhas
