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
// A restore never replaces a file that anyone else has open, and never puts
// in its place a file that the engine's own validation does not find sound.
//
// What a backup or restore that ended part-way (a crash, a power cut) may
// leave, the next connect, backup, restore and program start put right: a
// database still in backup mode is brought back (EncerraBackupInterrompido)
// and the hidden temporary files nobody owns any more are removed
// (RemoveTemporariosAbandonados).

#include "app/untArquivoBackup.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

class Sessao;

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
inline const QString NaoEArquivoBackup =
    QStringLiteral("Impossível Continuar. O arquivo escolhido não é um arquivo de Backup do Selko, ou está "
                   "danificado logo no início.");
// %1: the engine's own report (English), one finding a line.
inline const QString BancoRestauradoDanificado =
    QStringLiteral("Impossível Continuar. O Banco de Dados contido no arquivo de Backup está danificado e não "
                   "foi restaurado; o Banco de Dados atual não foi alterado. Escolha outra cópia de segurança.\n\n"
                   "Verificação do Firebird:\n%1");
// %1: why the check stopped (English).
inline const QString VerificacaoNaoConcluida =
    QStringLiteral("Impossível Continuar. A verificação do Banco de Dados contido no arquivo de Backup não pôde ser "
                   "concluída a tempo (o computador pode estar muito ocupado); a cópia não foi restaurada e o Banco "
                   "de Dados atual não foi alterado. Tente novamente, de preferência com os outros programas "
                   "fechados.\n\n%1");
// %1: the tables it lacks.
inline const QString BancoDeOutroPrograma =
    QStringLiteral("Impossível Continuar. O arquivo de Backup contém um Banco de Dados que não é do Selko (faltam "
                   "as tabelas %1) e não foi restaurado; o Banco de Dados atual não foi alterado. Escolha uma cópia "
                   "de segurança do Selko.");
// %1: megabytes needed.
inline const QString SemEspacoRestauracao =
    QStringLiteral("Impossível Continuar. Não há espaço livre suficiente na pasta do Banco de Dados para "
                   "restaurar esta cópia (são necessários %1 MB).");
inline const QString OutroBackupEmAndamento =
    QStringLiteral("Impossível Continuar. Uma cópia de segurança do Banco de Dados está sendo feita em outra "
                   "estação. Tente novamente quando ela terminar.");
inline const QString BancoEmModoCopia =
    QStringLiteral("Impossível Continuar. O Banco de Dados ficou em modo de cópia de segurança e não pôde ser "
                   "normalizado. Conecte-se ao Banco de Dados e tente novamente.");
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

// ---- A backup that ended part-way

// The name of the context variable that the connection of a running backup
// sets for as long as it keeps the database in backup mode, so that every
// other workstation sees the backup is alive (MON$CONTEXT_VARIABLES).
inline const QString VariavelBackupEmAndamento = QStringLiteral("SELKO_BACKUP_EM_ANDAMENTO");

// A database left in backup mode (MON$DATABASE.MON$BACKUP_STATE) by a backup
// whose connection is gone keeps growing its delta file, refuses the next
// backup and cannot be copied as a file. Brings it back with "ALTER
// DATABASE END BACKUP" (which merges the delta) when no running backup owns
// the mode; returns true when it did. Errors are the caller's; the control
// panel runs it after every connect.
bool EncerraBackupInterrompido(db::Database& banco);

// ---- Temporary files

// Removes from `pasta` the hidden temporary files of backups and restores
// (".<archive>.gravando-..." and ".<database>.restaurando-...") whose
// program is no longer running; returns how many it removed. A file is
// owned while the process named in it runs on this computer or while
// anyone holds its lock.
int RemoveTemporariosAbandonados(const QString& pasta);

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
// database file named `nomeBanco`; throws Recusa for a file that is not a
// backup archive at all, an archive that is cut short, has a negative size,
// holds no entry, or holds anything but exactly one entry of that name
// without a directory (the name is compared without regard to case).
arquivobackup::Entrada EntradaRestauravel(const QString& arquivo, const QString& nomeBanco);

// The steps of a restore, as they begin.
enum class Etapa {
    Extraindo,   // inflating the archive into the temporary file
    Verificando, // the engine validates the inflated database
    Substituindo // the checked file takes the database file's place
};
using AvisoEtapa = std::function<void(Etapa)>;

// The tables every database of Selko has: a restored file without them is
// another program's database.
inline const QStringList TabelasDoPrograma = {
    QStringLiteral("FORMA_PAGTO"), QStringLiteral("PLANOS_GRUPO"), QStringLiteral("PRATOPRONTO_GRUPO"),
    QStringLiteral("RECEITAS_GRUPO"), QStringLiteral("PACIENTES"), QStringLiteral("CONFIGURACOES"),
    QStringLiteral("RECEITAS"), QStringLiteral("PACIENTES_RECEITAS"), QStringLiteral("EXAMES"),
    QStringLiteral("REFERENCIAS"), QStringLiteral("REFERENCIAS_ITENS"), QStringLiteral("OMS"),
    QStringLiteral("INQUERITO_ALIMENTOS"), QStringLiteral("INQUERITO_MEDIDAS"),
    QStringLiteral("INQUERITO_ALIMENTOS_PORCOES"), QStringLiteral("CONSULTAS"), QStringLiteral("CONSULTAS_PLANO"),
    QStringLiteral("CONSULTAS_CARDAPIO"), QStringLiteral("CONSULTAS_EXAMES"), QStringLiteral("EXAMESP"),
    QStringLiteral("EXAMESP_REF"), QStringLiteral("CONSULTAS_EXAMESP"), QStringLiteral("LISTAS"),
    QStringLiteral("LISTAS_ITENS"), QStringLiteral("PLANOS"), QStringLiteral("PLANOS_ITENS"),
    QStringLiteral("PRATOPRONTO"), QStringLiteral("GESTANTES"), QStringLiteral("GESTANTES_PESOS"),
    QStringLiteral("INQUERITOS"), QStringLiteral("INQUERITOS_PLANOS")};

// How long the engine's check of a restored file of `tamanho` bytes may
// take before it is stopped (and the restore refused as not concluded): two minutes, and one second
// more for every 10 MB (db::validationTimeLimitMs), or
// TempoMaximoVerificacaoMs when that is set.
int LimiteVerificacaoMs(qint64 tamanho);
// When above zero, the limit of every check (the tests' short one).
inline int TempoMaximoVerificacaoMs = 0;

// Replaces the database file `banco` by `entrada` of the archive `arquivo`:
// takes the file's lock (waiting up to `esperaMs`; Recusa when someone has
// the file open), checks the free space, inflates into a temporary file
// beside it (once), checks it (the stream's checksum and length, that it
// starts with a database header page, and the engine's full validation in a
// process of its own and within LimiteVerificacaoMs, which may find
// warnings but no error, and that the file has TabelasDoPrograma; the
// engine reads the file as a read-only database and writes nothing into
// it), writes its header page back as archived, gives it the old file's
// owner, group and permissions, syncs it and renames it over the database
// file in one step. The checked file and the restored file hold exactly the
// archive's bytes (the header page aside while the check runs). On any
// failure the temporary file is removed and the database file is left as
// it was; a damaged database in the archive is Recusa with
// BancoRestauradoDanificado, another program's with BancoDeOutroPrograma,
// and a check that was stopped before it concluded (out of time) with
// VerificacaoNaoConcluida.
// While the check runs, `etapa` hears Verificando again about every 50 ms.
void Restaura(const QString& arquivo, const arquivobackup::Entrada& entrada, const QString& banco, int esperaMs,
              const arquivobackup::Progresso& progresso = {}, const AvisoEtapa& etapa = {});

// The header page of a Firebird database keeps the state of a physical
// backup in its flags; a copy made while the file was frozen carries that
// state and would look for the delta file. Clears it in a block read from
// offset `posicao`.
void CorrigeCabecalhoCopia(qint64 posicao, char* dados, qint64 tamanho);

// The backup's part in the session: at every connect, before anything reads
// the file, a backup that ended part-way is brought back
// (EncerraBackupInterrompido; a failure is only reported); once the start
// has its connection, what a killed backup or restore left beside the file
// is removed (RemoveTemporariosAbandonados).
void LigaSessao(Sessao& sessao);

} // namespace copiaseguranca
