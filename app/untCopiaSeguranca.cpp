#include "app/untCopiaSeguranca.h"

#include "platform/db/Database.h"
#include "platform/os/System.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// A temporary file beside its final name: removed with the object unless
// it was renamed into place.
class ArquivoTemporario {
public:
    // Creates ".<nome>.<sufixo>XXXXXX" in `pasta`; false when the folder
    // does not let us create it.
    bool cria(const QString& pasta, const QString& nome, const char* sufixo)
    {
        QByteArray modelo = QFile::encodeName(QDir(pasta).filePath(QStringLiteral(".") + nome)) + sufixo + "XXXXXX";
        const int fd = ::mkostemp(modelo.data(), O_CLOEXEC);
        if (fd < 0) {
            m_erro = errno;
            return false;
        }
        m_caminho = modelo;
        m_fd = Descritor(fd);
        return true;
    }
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
    if (::fchown(fd, antigo->st_uid, antigo->st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), antigo->st_gid); // at least the group, when we belong to it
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

} // namespace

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
    Descritor fd = abreBancoParaLeitura(banco);
    struct stat st;
    if (::fstat(fd.fd(), &st) != 0)
        throw Erro(QStringLiteral("Erro de leitura: %1.").arg(motivoSistema(errno)));
    if (st.st_size == 0)
        throw Recusa(mensagem::BancoVazio);
    if (st.st_size > arquivobackup::TamanhoMaximo)
        throw Recusa(mensagem::BancoGrandeDemais);

    const QFileInfo infoDestino(destino);
    ArquivoTemporario temporario;
    if (!temporario.cria(infoDestino.absolutePath(), infoDestino.fileName(), ".gravando-"))
        throw Recusa(mensagem::SemPermissaoDestino);

    const QString nome = QFileInfo(banco).fileName();
    if (travaExclusiva(fd.fd(), esperaMs)) {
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
        manutencao.executeImmediate(QStringLiteral("ALTER DATABASE BEGIN BACKUP"));
        try {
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
              const arquivobackup::Progresso& progresso)
{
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

    const QFileInfo info(banco);
    ArquivoTemporario temporario;
    if (!temporario.cria(info.absolutePath(), info.fileName(), ".restaurando-"))
        throw Recusa(mensagem::SemPermissaoOuEmUso);

    arquivobackup::extraiEntrada(origem.fd(), entrada, temporario.fd(), progresso);
    if (!pareceBancoDeDados(temporario.fd()))
        throw Erro(QStringLiteral("O arquivo de backup não contém um Banco de Dados válido."));
    copiaDonoEPermissoes(temporario.fd(), existe ? &st : nullptr);
    temporario.colocaNoLugar(banco);
}

} // namespace copiaseguranca
