#include "app/untCopiaSeguranca.h"

#include "app/sessao/Sessao.h"

#include "platform/db/Database.h"
#include "platform/db/Validation.h"
#include "platform/os/System.h"
#include "platform/settings/Settings.h"

#include <cstdio>
#include <exception>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <cstring>
#include <utility>

#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace copiaseguranca {

Recusa::Recusa(const QString& mensagem) : std::runtime_error(mensagem.toUtf8().toStdString()) {}

namespace {

using arquivobackup::Erro;

QString motivoSistema(int erro) { return QString::fromLocal8Bit(std::strerror(erro)); }

// A file descriptor closed with the object.
class Descritor {
public:
    Descritor() = default;
    explicit Descritor(int fd) : m_fd(fd) {}
    ~Descritor() { fecha(); }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    Descritor(Descritor&& o) noexcept : m_fd(std::exchange(o.m_fd, -1)) {}
    Descritor& operator=(Descritor&& o) noexcept
    {
        if (this != &o) {
            fecha();
            m_fd = std::exchange(o.m_fd, -1);
        }
        return *this;
    }
    int fd() const { return m_fd; }
    bool valido() const { return m_fd >= 0; }
    void fecha()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

bool travaExclusiva(int fd, int esperaMs);

// A temporary file beside its final name: removed with the object unless
// it was renamed into place. Its name carries the process that owns it and
// the process holds its lock, so that what a killed program left behind is
// told from what a running one is writing (RemoveTemporariosAbandonados).
class ArquivoTemporario {
public:
    // Creates ".<nome><sufixo><pid>.XXXXXX" in `pasta`; false when the
    // folder does not let us create it.
    bool cria(const QString& pasta, const QString& nome, const char* sufixo)
    {
        QByteArray modelo = QFile::encodeName(QDir(pasta).filePath(QStringLiteral(".") + nome)) + sufixo
                            + QByteArray::number(qint64(::getpid())) + ".XXXXXX";
        const int fd = ::mkostemp(modelo.data(), O_CLOEXEC);
        if (fd < 0) {
            m_erro = errno;
            return false;
        }
        m_caminho = modelo;
        m_fd = Descritor(fd);
        ::flock(fd, LOCK_EX | LOCK_NB);
        return true;
    }
    QString caminho() const { return QFile::decodeName(m_caminho); }
    // Lets go of the file's lock, so that the database engine can open it.
    void solta() { ::flock(m_fd.fd(), LOCK_UN); }
    // Takes the lock again once the engine has let the file go.
    bool retoma(int esperaMs) { return travaExclusiva(m_fd.fd(), esperaMs); }
    ~ArquivoTemporario()
    {
        m_fd.fecha();
        if (!m_caminho.isEmpty())
            ::unlink(m_caminho.constData());
    }
    int fd() const { return m_fd.fd(); }
    int erro() const { return m_erro; }

    // Syncs the contents and puts the file in place of `destino` in one step.
    void colocaNoLugar(const QString& destino)
    {
        if (::fsync(m_fd.fd()) != 0)
            throw Erro(QStringLiteral("Erro de gravação: %1.").arg(motivoSistema(errno)));
        m_fd.fecha();
        const QByteArray alvo = QFile::encodeName(destino);
        if (::rename(m_caminho.constData(), alvo.constData()) != 0)
            throw Erro(QStringLiteral("Não foi possível gravar %1: %2.").arg(destino, motivoSistema(errno)));
        m_caminho.clear();
        // The new name itself must survive a power cut.
        Descritor pasta(::open(QFile::encodeName(QFileInfo(destino).absolutePath()).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (pasta.valido())
            ::fsync(pasta.fd());
    }

private:
    QByteArray m_caminho;
    Descritor m_fd;
    int m_erro = 0;
};

// Takes the exclusive lock of an open database file, trying again for up to
// `esperaMs` (our own engine lets the file go a moment after the last
// connection closes). The lock lasts as long as the descriptor.
bool travaExclusiva(int fd, int esperaMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (t.elapsed() >= esperaMs)
            return false;
        QThread::msleep(20);
    }
}

Descritor abreBancoParaLeitura(const QString& banco)
{
    Descritor fd(::open(QFile::encodeName(banco).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valido()) {
        if (errno == ENOENT)
            throw Recusa(mensagem::BancoNaoEncontrado);
        throw Erro(QStringLiteral("Não foi possível ler o Banco de Dados %1: %2.").arg(banco, motivoSistema(errno)));
    }
    return fd;
}

db::ConnectOptions opcoesConexao(const QString& conexao)
{
    // As the control panel connects: the administrator's password is for
    // the server; the embedded access to a local file needs none.
    db::ConnectOptions o;
    if (!db::ConnectionString::parse(conexao).isEmbedded())
        o.password = settings::databasePassword();
    return o;
}

// The header page's flags keep the state of a physical backup (mask
// 0x0C00: 0 normal, 0x0400 frozen, 0x0800 merging) at offset 42.
bool emModoDeCopia(int fd)
{
    unsigned char h[44];
    if (::pread(fd, h, sizeof h, 0) != ssize_t(sizeof h))
        return false;
    const unsigned flags = h[42] | (h[43] << 8);
    return h[0] == 1 && (flags & 0x0C00u) != 0;
}

// Page type 1 (header), then a page size Firebird knows.
bool pareceBancoDeDados(int fd)
{
    unsigned char h[20];
    if (::pread(fd, h, sizeof h, 0) != ssize_t(sizeof h))
        return false;
    const int tamanhoPagina = h[16] | (h[17] << 8);
    const bool paginaValida = tamanhoPagina >= 1024 && tamanhoPagina <= 32768
                              && (tamanhoPagina & (tamanhoPagina - 1)) == 0;
    return h[0] == 1 && paginaValida;
}

// Owner, group and permissions of the file being replaced, so that whoever
// opened the old file (a Firebird server running as its own user) can open
// the new one. Refuses when that cannot be kept.
void copiaDonoEPermissoes(int fd, const struct stat* antigo)
{
    if (!antigo) {
        // No file to follow: the permissions Firebird gives the files it creates.
        ::fchmod(fd, 0660);
        return;
    }
    if (::fchown(fd, antigo->st_uid, antigo->st_gid) != 0
        && ::fchown(fd, uid_t(-1), antigo->st_gid) != 0) { // at least the group, when we belong to it
        // Neither: the check of the permissions below decides.
    }
    if (::fchmod(fd, antigo->st_mode & 07777) != 0)
        throw Erro(QStringLiteral("Não foi possível ajustar as permissões do arquivo restaurado: %1.")
                       .arg(motivoSistema(errno)));
    struct stat novo;
    if (::fstat(fd, &novo) != 0)
        throw Erro(QStringLiteral("Erro de leitura: %1.").arg(motivoSistema(errno)));
    const mode_t leituraEscritaGrupo = S_IRGRP | S_IWGRP;
    const bool mesmoDono = novo.st_uid == antigo->st_uid;
    const bool grupoServe = novo.st_gid == antigo->st_gid && (novo.st_mode & leituraEscritaGrupo) == leituraEscritaGrupo;
    if (!mesmoDono && !grupoServe)
        throw Recusa(QStringLiteral("Impossível Continuar. O arquivo restaurado não poderia ter o mesmo dono e as "
                                    "mesmas permissões do Banco de Dados atual, e o servidor de banco de dados não "
                                    "conseguiria abri-lo. O Banco de Dados não foi alterado."));
}

bool processoVivo(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Connects to the database for a moment and ends a backup mode left behind.
void normalizaModoDeCopia(const QString& conexao)
{
    db::Database manutencao;
    try {
        manutencao.open(conexao, opcoesConexao(conexao));
    } catch (const db::Error&) {
        throw Recusa(mensagem::BancoEmModoCopia);
    }
    EncerraBackupInterrompido(manutencao);
    manutencao.close();
}

int estadoDeCopia(db::Database& banco)
{
    db::Transaction tr(banco, db::TransactionParams::readOnlyCommitted());
    const int estado = db::Query::scalar(tr, QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt();
    tr.commit();
    return estado;
}

// The free space of the folder that will receive `bytes`; true when it
// cannot tell (the write then fails on its own, leaving nothing).
bool cabe(const QString& pasta, qint64 bytes)
{
    struct statvfs vfs;
    if (::statvfs(QFile::encodeName(pasta).constData(), &vfs) != 0)
        return true;
    return qint64(vfs.f_bavail) * qint64(vfs.f_frsize) >= bytes;
}

// The page cache the engine gives the validation's attachment: the number
// of page buffers that the header page asks for (hdr_page_buffers, 32 bits
// at offset 68 of the header page of ODS 12; 0 there means the engine's
// default of 2048). The validation visits every page about once, and with
// fewer buffers it runs faster (on a database of 500 MB, about 0.35 s with
// 512 buffers against 0.5 s with 2048).
constexpr qint64 posicaoBuffersCabecalho = 68;
constexpr uint32_t buffersValidacao = 512;

void gravaCabecalho(int fd, const std::vector<char>& pagina)
{
    if (::pwrite(fd, pagina.data(), pagina.size(), 0) != ssize_t(pagina.size()))
        throw Erro(QStringLiteral("Erro de gravação: %1.").arg(motivoSistema(errno)));
}

// Header page of ODS 12: hdr_flags (16 bits) at offset 42; its read-only
// flag.
constexpr qint64 posicaoFlagsCabecalho = 42;
constexpr unsigned flagSomenteLeitura = 0x20;

bool mesmoInstante(const struct stat& a, const struct stat& b)
{
    return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_size == b.st_size;
}

// The engine's full validation of the inflated file, by a process of its
// own that is stopped when it takes too long, and the check that it is a
// database of this program. While it runs, the header page asks for the
// validation's page cache (buffersValidacao) and marks the database
// read-only, so that the engine reads the file and writes nothing into it;
// the header page as archived is written back afterwards. True when the
// file then holds the archive's bytes again; false when the engine may have
// changed it (a database of another on-disk structure, which the header
// cannot mark, or a file written meanwhile): the caller inflates the
// archive again.
bool verificaBanco(ArquivoTemporario& temporario, qint64 tamanho, const AvisoEtapa& etapa)
{
    unsigned char h[20];
    if (::pread(temporario.fd(), h, sizeof h, 0) != ssize_t(sizeof h))
        throw Erro(QStringLiteral("Erro de leitura: %1.").arg(motivoSistema(errno)));
    const int tamanhoPagina = h[16] | (h[17] << 8);
    const int versaoOds = (h[18] | (h[19] << 8)) & 0x7FFF; // less the flag of Firebird's own versions
    std::vector<char> original(static_cast<size_t>(tamanhoPagina));
    if (::pread(temporario.fd(), original.data(), original.size(), 0) != ssize_t(original.size()))
        throw Recusa(mensagem::BancoRestauradoDanificado.arg(QStringLiteral("only part of the header page")));

    const bool marcado = versaoOds == 12 && tamanhoPagina > posicaoBuffersCabecalho + 4;
    if (marcado) {
        std::vector<char> cabecalho = original;
        for (int i = 0; i < 4; ++i)
            cabecalho[size_t(posicaoBuffersCabecalho + i)] = char((buffersValidacao >> (8 * i)) & 0xFF);
        auto* f = reinterpret_cast<unsigned char*>(cabecalho.data() + posicaoFlagsCabecalho);
        const unsigned flags = (f[0] | (f[1] << 8)) | flagSomenteLeitura;
        f[0] = static_cast<unsigned char>(flags & 0xFF);
        f[1] = static_cast<unsigned char>(flags >> 8);
        gravaCabecalho(temporario.fd(), cabecalho);
    }
    struct stat antes;
    if (::fstat(temporario.fd(), &antes) != 0)
        throw Erro(QStringLiteral("Erro de leitura: %1.").arg(motivoSistema(errno)));

    temporario.solta();
    const db::ValidationResult r = db::validateApart(temporario.caminho(), LimiteVerificacaoMs(tamanho),
                                                     TabelasDoPrograma, [&] {
                                                         if (etapa)
                                                             etapa(Etapa::Verificando);
                                                     });
    // Stopped before it concluded (out of time on a busy computer, killed):
    // no finding about the archive; the user may try again.
    if (r.stopped)
        throw Recusa(mensagem::VerificacaoNaoConcluida.arg(r.report.join(QLatin1Char(' '))));
    // What the engine found decides, whether or not it still holds the file:
    // warnings alone are what a crash leaves in a sound database.
    if (!r.sound())
        throw Recusa(mensagem::BancoRestauradoDanificado.arg(r.report.mid(0, 12).join(QLatin1Char('\n'))));
    if (!r.missingTables.isEmpty())
        throw Recusa(mensagem::BancoDeOutroPrograma.arg(r.missingTables.join(QStringLiteral(", "))));
    if (!temporario.retoma(EsperaPadraoMs))
        throw Erro(QStringLiteral("O arquivo restaurado continua aberto pelo Firebird; o Banco de Dados atual não "
                                  "foi alterado."));
    struct stat depois;
    if (::fstat(temporario.fd(), &depois) != 0)
        throw Erro(QStringLiteral("Erro de leitura: %1.").arg(motivoSistema(errno)));
    if (!marcado || !mesmoInstante(antes, depois))
        return false;
    gravaCabecalho(temporario.fd(), original);
    return true;
}

} // namespace

int LimiteVerificacaoMs(qint64 tamanho)
{
    if (TempoMaximoVerificacaoMs > 0)
        return TempoMaximoVerificacaoMs;
    return db::validationTimeLimitMs(tamanho);
}

bool EncerraBackupInterrompido(db::Database& banco)
{
    {
        // One transaction: the monitoring tables are one snapshot.
        db::Transaction tr(banco, db::TransactionParams::readOnlyCommitted());
        const int estado = db::Query::scalar(tr, QStringLiteral("SELECT MON$BACKUP_STATE FROM MON$DATABASE")).toInt();
        if (estado == 0)
            return false;
        const int vivos = db::Query::scalar(
            tr, QStringLiteral("SELECT COUNT(*) FROM MON$CONTEXT_VARIABLES WHERE MON$VARIABLE_NAME = :NOME "
                               "AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION"),
            {{QStringLiteral("NOME"), VariavelBackupEmAndamento}}).toInt();
        tr.commit();
        if (vivos > 0)
            return false; // a backup is running at another workstation
    }
    try {
        banco.executeImmediate(QStringLiteral("ALTER DATABASE END BACKUP"));
    } catch (const db::Error&) {
        // Another workstation may have ended it at the same moment.
        if (estadoDeCopia(banco) == 0)
            return false;
        throw;
    }
    return true;
}

int RemoveTemporariosAbandonados(const QString& pasta)
{
    static const QRegularExpression padrao(
        QStringLiteral("^\\..+\\.(?:gravando|restaurando)-(?:(\\d{1,10})\\.)?[A-Za-z0-9]{6}$"));
    int removidos = 0;
    const QDir dir(pasta);
    for (const QString& nome : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = padrao.match(nome);
        if (!m.hasMatch())
            continue;
        if (!m.captured(1).isEmpty() && processoVivo(m.captured(1).toLongLong()))
            continue;
        const QByteArray caminho = QFile::encodeName(dir.filePath(nome));
        Descritor fd(::open(caminho.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
        struct stat st;
        if (!fd.valido() || ::fstat(fd.fd(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        // Whoever still holds it (an engine validating it) keeps it.
        if (::flock(fd.fd(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::unlink(caminho.constData()) == 0)
            ++removidos;
    }
    return removidos;
}

std::optional<QString> ArquivoLocal(const QString& conexao)
{
    const db::ConnectionString cs = db::ConnectionString::parse(conexao);
    if (cs.path.isEmpty())
        return std::nullopt;
    if (cs.isEmbedded())
        return QFileInfo(cs.path).absoluteFilePath();
    const QString host = cs.host.toLower();
    const QString proprio = os::hostName().toLower();
    const bool local = host == QLatin1String("localhost") || host.startsWith(QLatin1String("127."))
                       || (!proprio.isEmpty() && (host == proprio || host.section('.', 0, 0) == proprio));
    if (!local || !QDir::isAbsolutePath(cs.path))
        return std::nullopt;
    return QDir::cleanPath(cs.path);
}

QString NomeArquivoBackup(const QDateTime& quando)
{
    return QStringLiteral("SelkoBK") + quando.toString(QStringLiteral("_ddMMyyyy_HHmmss")) + QStringLiteral(".ZIP");
}

int OutrasConexoes(db::Database& banco)
{
    if (!banco.isConnected())
        return 0;
    try {
        // A transaction of its own: the monitoring tables are a snapshot
        // taken at their first use in a transaction.
        db::Transaction tr(banco, db::TransactionParams::readOnlyCommitted());
        const QVariant n = db::Query::scalar(
            tr, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS "
                               "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"));
        tr.commit();
        return n.toInt();
    } catch (const db::Error&) {
        return -1;
    }
}

void CorrigeCabecalhoCopia(qint64 posicao, char* dados, qint64 tamanho)
{
    // Header page: pag_type 1 at offset 0, hdr_flags (16 bits) at offset 42;
    // the backup state is the mask 0x0C00 of the flags (0 normal, 0x0400
    // frozen, 0x0800 merging).
    constexpr qint64 posicaoFlags = 42;
    if (posicao != 0 || tamanho < posicaoFlags + 2 || static_cast<unsigned char>(dados[0]) != 1)
        return;
    auto* p = reinterpret_cast<unsigned char*>(dados + posicaoFlags);
    unsigned flags = p[0] | (p[1] << 8);
    flags &= ~0x0C00u;
    p[0] = static_cast<unsigned char>(flags & 0xFF);
    p[1] = static_cast<unsigned char>(flags >> 8);
}

ResultadoBackup CriaBackup(const QString& banco, const QString& destino, const QString& conexao, int esperaMs,
                           const arquivobackup::Progresso& progresso)
{
    ResultadoBackup resultado;
    const QFileInfo infoDestino(destino);
    // What earlier backups and restores that ended part-way left behind.
    RemoveTemporariosAbandonados(infoDestino.absolutePath());
    RemoveTemporariosAbandonados(QFileInfo(banco).absolutePath());

    Descritor fd;
    struct stat st;
    auto abre = [&] {
        fd = abreBancoParaLeitura(banco);
        if (::fstat(fd.fd(), &st) != 0)
            throw Erro(QStringLiteral("Erro de leitura: %1.").arg(motivoSistema(errno)));
        if (st.st_size == 0)
            throw Recusa(mensagem::BancoVazio);
        if (st.st_size > arquivobackup::TamanhoMaximo)
            throw Recusa(mensagem::BancoGrandeDemais);
    };
    abre();

    ArquivoTemporario temporario;
    if (!temporario.cria(infoDestino.absolutePath(), infoDestino.fileName(), ".gravando-"))
        throw Recusa(mensagem::SemPermissaoDestino);

    const QString nome = QFileInfo(banco).fileName();
    bool livre = travaExclusiva(fd.fd(), esperaMs);
    if (livre && emModoDeCopia(fd.fd())) {
        // Nobody has it open, but a backup that ended part-way left it
        // frozen: its latest changes are in the delta file, and a copy of
        // the file alone would be old and would not open. The engine merges
        // them first.
        fd.fecha();
        normalizaModoDeCopia(conexao);
        abre();
        livre = travaExclusiva(fd.fd(), EsperaPadraoMs);
        if (livre && emModoDeCopia(fd.fd()))
            throw Recusa(mensagem::BancoEmModoCopia);
    }
    if (livre) {
        // Nobody has the file open, and no engine can open it while we hold it.
        resultado.gravado = arquivobackup::gravaEntrada(temporario.fd(), nome, fd.fd(), st.st_size, progresso);
    } else {
        // Others use it: the engine that serves them freezes the file for us.
        db::Database manutencao;
        try {
            manutencao.open(conexao, opcoesConexao(conexao));
        } catch (const db::Error&) {
            throw Recusa(mensagem::BancoAbertoPorOutroPrograma);
        }
        // A backup mode that a crashed backup left; a running one refuses.
        EncerraBackupInterrompido(manutencao);
        if (estadoDeCopia(manutencao) != 0)
            throw Recusa(mensagem::OutroBackupEmAndamento);
        {
            // Seen by every workstation for as long as this connection lives.
            db::Transaction tr(manutencao);
            db::Query::scalar(tr, QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', :NOME, '1') FROM RDB$DATABASE"),
                              {{QStringLiteral("NOME"), VariavelBackupEmAndamento}});
            tr.commit();
        }
        try {
            manutencao.executeImmediate(QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
        } catch (const db::Error&) {
            if (estadoDeCopia(manutencao) != 0)
                throw Recusa(mensagem::OutroBackupEmAndamento); // begun at the same moment elsewhere
            throw;
        }
        try {
            if (::fstat(fd.fd(), &st) != 0)
                throw Erro(QStringLiteral("Erro de leitura: %1.").arg(motivoSistema(errno)));
            resultado.gravado = arquivobackup::gravaEntrada(temporario.fd(), nome, fd.fd(), st.st_size, progresso,
                                                            CorrigeCabecalhoCopia);
        } catch (...) {
            try {
                manutencao.executeImmediate(QStringLiteral("ALTER DATABASE END BACKUP"));
            } catch (...) {
                // The first error is the one to show.
            }
            throw;
        }
        manutencao.executeImmediate(QStringLiteral("ALTER DATABASE END BACKUP"));
        manutencao.close();
        resultado.bancoEmUso = true;
    }
    // The archive keeps the permissions it was created with (owner only):
    // it holds the clinic's whole record.
    temporario.colocaNoLugar(destino);
    return resultado;
}

arquivobackup::Entrada EntradaRestauravel(const QString& arquivo, const QString& nomeBanco)
{
    Descritor fd(::open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valido()) {
        if (errno == ENOENT)
            throw Recusa(mensagem::BackupNaoEncontrado);
        throw Recusa(QStringLiteral("Impossível Continuar. Não foi possível ler o arquivo de Backup: %1.")
                         .arg(motivoSistema(errno)));
    }
    QList<arquivobackup::Entrada> entradas;
    try {
        if (!arquivobackup::pareceArquivoDeBackup(fd.fd()))
            throw Recusa(mensagem::NaoEArquivoBackup);
        entradas = arquivobackup::leEntradas(fd.fd());
    } catch (const Erro& e) {
        throw Recusa(QStringLiteral("Impossível Continuar. ") + e.mensagem());
    }
    if (entradas.isEmpty())
        throw Recusa(mensagem::BackupVazio);
    const arquivobackup::Entrada& e = entradas.first();
    if (entradas.size() != 1 || !e.diretorio.isEmpty()
        || e.nomeTexto().compare(nomeBanco, Qt::CaseInsensitive) != 0)
        throw Recusa(mensagem::BackupDeOutroConteudo.arg(nomeBanco));
    return e;
}

void Restaura(const QString& arquivo, const arquivobackup::Entrada& entrada, const QString& banco, int esperaMs,
              const arquivobackup::Progresso& progresso, const AvisoEtapa& etapa)
{
    const QFileInfo info(banco);
    // What earlier restores that ended part-way left beside the database.
    RemoveTemporariosAbandonados(info.absolutePath());

    Descritor origem(::open(QFile::encodeName(arquivo).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!origem.valido())
        throw Recusa(mensagem::BackupNaoEncontrado);

    // The lock of the file being replaced, held until it is replaced: no
    // engine has it open, and none can open it meanwhile.
    Descritor atual(::open(QFile::encodeName(banco).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat st;
    const bool existe = atual.valido();
    if (!existe && errno != ENOENT)
        throw Recusa(mensagem::SemPermissaoOuEmUso);
    if (existe) {
        if (::fstat(atual.fd(), &st) != 0)
            throw Erro(QStringLiteral("Erro de leitura: %1.").arg(motivoSistema(errno)));
        if (!travaExclusiva(atual.fd(), esperaMs))
            throw Recusa(mensagem::BancoEmUso);
    }

    // A disk filled by the restore would leave the live database nowhere to write.
    if (!cabe(info.absolutePath(), entrada.tamanho))
        throw Recusa(mensagem::SemEspacoRestauracao.arg((entrada.tamanho + (1 << 20) - 1) >> 20));
    ArquivoTemporario temporario;
    if (!temporario.cria(info.absolutePath(), info.fileName(), ".restaurando-"))
        throw Recusa(mensagem::SemPermissaoOuEmUso);

    if (etapa)
        etapa(Etapa::Extraindo);
    arquivobackup::extraiEntrada(origem.fd(), entrada, temporario.fd(), progresso);
    if (!pareceBancoDeDados(temporario.fd()))
        throw Erro(QStringLiteral("O arquivo de backup não contém um Banco de Dados válido."));
    if (etapa)
        etapa(Etapa::Verificando);
    if (!verificaBanco(temporario, entrada.tamanho, etapa)) {
        // The archive's bytes again, over whatever the engine's openings changed.
        if (::lseek(temporario.fd(), 0, SEEK_SET) != 0)
            throw Erro(QStringLiteral("Erro de gravação: %1.").arg(motivoSistema(errno)));
        arquivobackup::extraiEntrada(origem.fd(), entrada, temporario.fd(), progresso);
    }
    if (etapa)
        etapa(Etapa::Substituindo);
    copiaDonoEPermissoes(temporario.fd(), existe ? &st : nullptr);
    temporario.colocaNoLugar(banco);
}

void LigaSessao(Sessao& s)
{
    Sessao* alvo = &s;
    // A backup that ended part-way (a crash, a power cut) may have left the
    // database in backup mode, growing its delta file and refusing every
    // later backup: the first workstation that connects brings it back.
    // Never a reason not to work: a failure here is only reported.
    s.AoConectarArquivo([alvo] {
        try {
            EncerraBackupInterrompido(alvo->BancoDeDados);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Selko: %s\n", e.what());
        }
    });
    // The hidden temporary files that a backup or restore killed part-way
    // left beside the database file.
    s.AoIniciar([alvo] {
        if (const std::optional<QString> arquivo = ArquivoLocal(alvo->BancoDeDados.connectionString()))
            RemoveTemporariosAbandonados(QFileInfo(*arquivo).absolutePath());
    });
}

} // namespace copiaseguranca
