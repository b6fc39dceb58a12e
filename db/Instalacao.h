#pragma once
// The installation step of a workstation's database, shared by the
// installer (selko-instalar) and Selko's own start:
//
// - `copiaEntregue`: when `conexao` is a plain path with no file there yet,
//   the delivered file is copied to it (readable by the user alone). An
//   existing file is never overwritten.
// - When no connection string is set yet and the database is a plain path,
//   that file (embedded access on this computer) is recorded as "CaminhoBD".
//   An existing setting is left as it is.
// - With `verifica`, a database file on this computer is first checked with
//   the engine's full validation (in a process of its own, bounded in time;
//   nothing is concluded while someone has the file open, nor when the check
//   is stopped before its end). A damaged file is not
//   updated; what the check or the update finds damaged is given back in
//   `dano`, for the caller to keep for Selko's start (app/EstadoBanco.h).
// - With `entregue`, the database is brought up to the delivered file of
//   this build (Upgrade.h). What each table delivered is kept in the
//   installation settings, so that the next start looks only at what a new
//   build changed; without `verifica` (Selko's start after a clean end) the
//   same file (device and inode: a restore puts another in place) already
//   brought up to the same delivered file (path, size, time) is not opened
//   at all.

#include <QString>
#include <QStringList>

namespace dbbuild {

enum class Instalacao {
    Feita = 0,              // done
    ConfiguracaoFalhou = 1, // the settings could not be written (or the file not copied)
    NaoAtualizado = 3,      // the database could not be brought up to date (the program still starts)
};

struct ResultadoInstalacao {
    Instalacao resultado = Instalacao::Feita;
    QStringList linhas; // what was done, one line each (Portuguese)
    QString erro;       // why it failed
    QString conexao;    // the database looked at (a plain path made absolute)
    QString dano;       // the engine's text when the file was found damaged
    bool verificado = false; // the check or the update concluded (damaged or sound)
};

ResultadoInstalacao instalaBanco(const QString& entregue, const QString& conexao, bool copiaEntregue,
                                 bool verifica = true);

// The installation-settings group under `prefixo` kept for the database
// `conexao` (a connection string may hold characters a settings key may not).
QString grupoDoBanco(const QString& prefixo, const QString& conexao);

} // namespace dbbuild
