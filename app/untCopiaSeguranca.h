#pragma once
// Backup and restore of the database file, without any window: finding the
// file, making sure nobody changes it underneath, the consistent copy of a
// file that others still use, and the replacement of the file by a restored
// one. The backup window (untBackup) runs these steps around its messages.
//
// Who else has the file open is asked of Firebird itself:
// - the monitoring tables (MON$ATTACHMENTS) tell how many other connections
//   the engine that serves our connection has on the file;
// - every Firebird engine on this computer holds a lock (flock) on the
//   database file while it has the file open: an exclusive one in the
//   default server mode, a shared one in the others. Taking an exclusive
//   lock ourselves therefore succeeds only when no engine has the file open,
//   and while we hold it no engine can open it ("Database already opened
//   with engine instance, incompatible with current").
// A backup copies the file under that lock when it can get it. When others
// are connected it asks the engine for a physical copy of the live file:
// "ALTER DATABASE BEGIN BACKUP" freezes the main file (changes go to a
// delta file beside it), the file is copied with its header marked as a
// normal database again, and "ALTER DATABASE END BACKUP" merges the delta.
// A restore never replaces a file that anyone else has open.

#include "app/untArquivoBackup.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <stdexcept>

namespace db {
class Database;
}

namespace copiaseguranca {

// A refusal: the operation did not start (or stopped before changing
// anything) for a reason the user can act on. what() is the Portuguese
// message (UTF-8) of an information box.
class Recusa : public std::runtime_error {
public:
    explicit Recusa(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// The messages of the refusals.
namespace mensagem {
inline const QString DestinoNaoInformado =
    QStringLiteral("Impossível Continuar. O Destino do arquivo não foi informado.");
inline const QString BancoNaoEncontrado =
    QStringLiteral("Impossível Continuar. O Banco de Dados não foi encontrado nesse Computador.");
inline const QString SemPermissaoDestino =
    QStringLiteral("Impossível Continuar. Você não tem permissão para gravar no destino especificado.");
inline const QString OrigemNaoInformada =
    QStringLiteral("Impossível Continuar. O Arquivo de origem não foi informado.");
inline const QString BackupNaoEncontrado =
    QStringLiteral("Impossível Continuar. O arquivo de Backup não foi encontrado nesse Computador.");
inline const QString SemPermissaoOuEmUso =
    QStringLiteral("Impossível Continuar. Você não tem permissão para gravar no destino especificado ou o "
                   "programa esta em uso em outra estação.");
inline const QString BancoEmUso =
    QStringLiteral("Impossível Continuar. O Banco de Dados está em uso em outra estação ou por outro programa. "
                   "Feche o programa nas outras estações e tente novamente.");
inline const QString BancoAbertoPorOutroPrograma =
    QStringLiteral("Impossível Continuar. O Banco de Dados está aberto por outro programa nesse Computador e "
                   "não pode ser copiado agora. Feche esse programa e tente novamente.");
inline const QString BancoVazio =
    QStringLiteral("Impossível Continuar. O arquivo do Banco de Dados está vazio.");
inline const QString BancoGrandeDemais =
    QStringLiteral("Impossível Continuar. O Banco de Dados tem 2 GB ou mais e não cabe no arquivo de backup.");
inline const QString BackupVazio =
    QStringLiteral("Impossível Continuar. O arquivo de Backup está vazio.");
// %1: the database file's name.
inline const QString BackupDeOutroConteudo =
    QStringLiteral("Impossível Continuar. O arquivo de Backup deve conter somente o Banco de Dados %1.");
inline const QString Confirmacao =
    QStringLiteral("A Restauração da Cópia de Segurança ira sobrescrever o arquivo de Banco de Dados Atual.\n"
                   "Voce tem Certeza de que deseja Continuar ???");
inline const QString BackupConcluido = QStringLiteral("Backup executado com sucesso!");
inline const QString RestauracaoConcluida = QStringLiteral("Restauração executada com sucesso!");
} // namespace mensagem

// The database file that a connection string names, when the file is on
// this computer: a plain path is the file itself (embedded access);
// "host:path" or "host/port:path" gives the path when the host is this
// computer (127.0.0.1 or any 127.x address, "localhost", or its own name)
// and the path is absolute. Anything else (another computer, an alias) gives
// nothing.
std::optional<QString> ArquivoLocal(const QString& conexao);

// "SelkoBK_ddMMyyyy_HHNNSS.ZIP".
QString NomeArquivoBackup(const QDateTime& quando);

// How many connections other than `banco`'s own the engine serving it has on
// the file (user connections only); -1 when it cannot tell.
int OutrasConexoes(db::Database& banco);

// How long to wait for the lock of a file that our own engine has just let go.
constexpr int EsperaPadraoMs = 3000;

struct ResultadoBackup {
    bool bancoEmUso = false; // made through BEGIN BACKUP / END BACKUP
    arquivobackup::Gravado gravado;
};

// Compresses the database file `banco` into the archive `destino`. The
// archive is written under a temporary name in the same folder, synced and
// renamed at the end (an archive of the same name is replaced); on any
// failure nothing is left behind. `conexao` is how the program reaches the
// database (for the copy of a live file). Waits up to `esperaMs` for the
// file's lock before taking the file as in use. Throws Recusa (nothing was
// written) or another error.
ResultadoBackup CriaBackup(const QString& banco, const QString& destino, const QString& conexao, int esperaMs,
                           const arquivobackup::Progresso& progresso = {});

// The one entry of the archive `arquivo` that may be restored over the
// database file named `nomeBanco`; throws Recusa for an archive that is cut
// short, has a negative size, holds no entry, or holds anything but exactly
// one entry of that name without a directory (the name is compared without
// regard to case).
arquivobackup::Entrada EntradaRestauravel(const QString& arquivo, const QString& nomeBanco);

// Replaces the database file `banco` by `entrada` of the archive `arquivo`:
// takes the file's lock (waiting up to `esperaMs`; Recusa when someone has
// the file open), inflates into a temporary file beside it, checks it (the
// stream's checksum and length, and that it starts with a database header
// page), gives it the old file's owner, group and permissions, syncs it and
// renames it over the database file in one step. On any failure the
// temporary file is removed and the database file is left as it was.
void Restaura(const QString& arquivo, const arquivobackup::Entrada& entrada, const QString& banco, int esperaMs,
              const arquivobackup::Progresso& progresso = {});

// The header page of a Firebird database keeps the state of a physical
// backup in its flags; a copy made while the file was frozen carries that
// state and would look for the delta file. Clears it in a block read from
// offset `posicao`.
void CorrigeCabecalhoCopia(qint64 posicao, char* dados, qint64 tamanho);

} // namespace copiaseguranca
