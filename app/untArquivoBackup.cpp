#include "app/untArquivoBackup.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sched.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace arquivobackup {

Erro::Erro(const QString& mensagem) : std::runtime_error(mensagem.toUtf8().toStdString()) {}

QString Entrada::diretorioTexto() const { return QString::fromLatin1(diretorio); }
QString Entrada::nomeTexto() const { return QString::fromLatin1(nome); }

namespace {

QString motivoSistema(int erro) { return QString::fromLocal8Bit(std::strerror(erro)); }

[[noreturn]] void falhaLeitura(int erro)
{
    throw Erro(QStringLiteral("Erro de leitura: %1.").arg(motivoSistema(erro)));
}

[[noreturn]] void falhaGravacao(int erro)
{
    throw Erro(QStringLiteral("Erro de gravação: %1.").arg(motivoSistema(erro)));
}

// Reads up to `tamanho` bytes, from the current position or (posicao >= 0)
// from that offset without moving it; fewer only at the end of the file.
qint64 leBloco(int fd, char* dados, qint64 tamanho, qint64 posicao = -1)
{
    qint64 lido = 0;
    while (lido < tamanho) {
        const size_t falta = size_t(tamanho - lido);
        const ssize_t n = posicao < 0 ? ::read(fd, dados + lido, falta)
                                      : ::pread(fd, dados + lido, falta, off_t(posicao + lido));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            falhaLeitura(errno);
        }
        if (n == 0)
            break;
        lido += n;
    }
    return lido;
}

void gravaTudo(int fd, const char* dados, qint64 tamanho)
{
    qint64 gravado = 0;
    while (gravado < tamanho) {
        const ssize_t n = ::write(fd, dados + gravado, size_t(tamanho - gravado));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            falhaGravacao(errno);
        }
        gravado += n;
    }
}

void gravaEm(int fd, const char* dados, qint64 tamanho, qint64 posicao)
{
    qint64 gravado = 0;
    while (gravado < tamanho) {
        const ssize_t n = ::pwrite(fd, dados + gravado, size_t(tamanho - gravado), off_t(posicao + gravado));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            falhaGravacao(errno);
        }
        gravado += n;
    }
}

void poeInt32(char* p, qint64 v)
{
    const auto u = uint32_t(int32_t(v));
    p[0] = char(u & 0xFF);
    p[1] = char((u >> 8) & 0xFF);
    p[2] = char((u >> 16) & 0xFF);
    p[3] = char((u >> 24) & 0xFF);
}

qint64 tiraInt32(const unsigned char* p)
{
    const uint32_t u = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    return int32_t(u);
}

QString motivoZlib(const z_stream& z, int codigo)
{
    if (z.msg)
        return QString::fromLatin1(z.msg);
    switch (codigo) {
    case Z_MEM_ERROR: return QStringLiteral("insufficient memory");
    case Z_BUF_ERROR: return QStringLiteral("unexpected end of data");
    case Z_DATA_ERROR: return QStringLiteral("data error");
    case Z_STREAM_ERROR: return QStringLiteral("stream error");
    default: return QStringLiteral("zlib error %1").arg(codigo);
    }
}

struct Inflate {
    z_stream z{};
    bool aberto = false;
    Inflate()
    {
        const int r = inflateInit(&z);
        if (r != Z_OK)
            throw Erro(QStringLiteral("Não foi possível iniciar a descompactação (%1).").arg(motivoZlib(z, r)));
        aberto = true;
    }
    ~Inflate()
    {
        if (aberto)
            inflateEnd(&z);
    }
};

} // namespace

QByteArray nomeArmazenado(const QString& nome)
{
    return nome.toLatin1().left(255);
}

namespace {

// The one zlib stream of an entry, compressed on every core (see
// TamanhoBlocoCompactacao): each block primed with the 32 KiB before it, so
// matches reach back across the cut as in one pass, and ended with a sync
// flush that brings it to a byte boundary; the blocks' checksums are
// combined into the Adler-32 of the whole.
constexpr qint64 kBlocoCompactacao = TamanhoBlocoCompactacao;
constexpr int kDicionario = 32 * 1024;
constexpr int kMaximoEmVoo = 24;

int nucleosDisponiveis()
{
    // The cores this process may run on (an affinity mask counts).
    cpu_set_t conjunto;
    if (sched_getaffinity(0, sizeof conjunto, &conjunto) == 0)
        return std::max(1, CPU_COUNT(&conjunto));
    return std::max(1u, std::thread::hardware_concurrency());
}

struct Bloco {
    std::vector<char> dados; // the dictionary (the bytes before the block), then the block
    size_t dicionario = 0;
    bool ultimo = false;
    std::vector<char> saida;
    uLong adler = 0;
    bool pronto = false;
    QString erro;
    qint64 tamanho() const { return qint64(dados.size() - dicionario); }
};

// One thread's deflate state, reset for each block.
class Compactador {
public:
    Compactador()
    {
        // Raw deflate: the header and checksum are written around the blocks.
        const int r = deflateInit2(&m_z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        if (r != Z_OK)
            throw Erro(QStringLiteral("Não foi possível iniciar a compactação (%1).").arg(motivoZlib(m_z, r)));
    }
    ~Compactador() { deflateEnd(&m_z); }
    Compactador(const Compactador&) = delete;
    Compactador& operator=(const Compactador&) = delete;

    void compacta(Bloco& b)
    {
        deflateReset(&m_z);
        if (b.dicionario > 0)
            deflateSetDictionary(&m_z, reinterpret_cast<const Bytef*>(b.dados.data()), uInt(b.dicionario));
        const qint64 n = b.tamanho();
        b.adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(b.dados.data() + b.dicionario), uInt(n));
        b.saida.resize(size_t(deflateBound(&m_z, uLong(n)) + 16));
        m_z.next_in = reinterpret_cast<Bytef*>(b.dados.data() + b.dicionario);
        m_z.avail_in = uInt(n);
        size_t produzido = 0;
        const int flush = b.ultimo ? Z_FINISH : Z_SYNC_FLUSH;
        for (;;) {
            m_z.next_out = reinterpret_cast<Bytef*>(b.saida.data() + produzido);
            m_z.avail_out = uInt(b.saida.size() - produzido);
            const int r = deflate(&m_z, flush);
            produzido = b.saida.size() - m_z.avail_out;
            if (r == Z_STREAM_ERROR) {
                b.erro = QStringLiteral("Erro na compactação (%1).").arg(motivoZlib(m_z, r));
                return;
            }
            if (b.ultimo ? r == Z_STREAM_END : (m_z.avail_in == 0 && m_z.avail_out > 0))
                break;
            b.saida.resize(b.saida.size() * 2);
        }
        b.saida.resize(produzido);
    }

private:
    z_stream m_z{};
};

// Blocks handed to the threads in order and taken back in the same order.
class Fila {
public:
    explicit Fila(int threads)
    {
        m_threads.reserve(size_t(threads));
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { trabalha(); });
    }
    ~Fila()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_fim = true;
        }
        m_temTrabalho.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    void entrega(std::shared_ptr<Bloco> b)
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_aFazer.push_back(b);
        }
        m_temTrabalho.notify_one();
    }
    void espera(Bloco& b)
    {
        std::unique_lock<std::mutex> l(m_mutex);
        m_terminou.wait(l, [&] { return b.pronto; });
    }

private:
    void trabalha()
    {
        std::optional<Compactador> c;
        QString erroInicio;
        try {
            c.emplace();
        } catch (const Erro& e) {
            erroInicio = QString::fromUtf8(e.what());
        }
        for (;;) {
            std::shared_ptr<Bloco> b;
            {
                std::unique_lock<std::mutex> l(m_mutex);
                m_temTrabalho.wait(l, [&] { return m_fim || !m_aFazer.empty(); });
                if (m_aFazer.empty())
                    return;
                b = m_aFazer.front();
                m_aFazer.pop_front();
            }
            if (c)
                c->compacta(*b);
            else
                b->erro = erroInicio;
            {
                std::lock_guard<std::mutex> l(m_mutex);
                b->pronto = true;
            }
            m_terminou.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_temTrabalho, m_terminou;
    std::deque<std::shared_ptr<Bloco>> m_aFazer;
    std::vector<std::thread> m_threads;
    bool m_fim = false;
};

} // namespace

Gravado gravaEntrada(int destino, const QString& nome, int origem, qint64 total, const Progresso& progresso,
                     const AjusteBloco& ajuste)
{
    Gravado g;
    // Each block is read one ahead, so that the last one is known as such.
    auto leProximo = [&](const std::vector<char>& anterior, qint64 posicao) {
        auto b = std::make_shared<Bloco>();
        const size_t dicionario = std::min<size_t>(kDicionario, anterior.size());
        b->dados.resize(dicionario + size_t(kBlocoCompactacao));
        std::copy(anterior.end() - qsizetype(dicionario), anterior.end(), b->dados.begin());
        b->dicionario = dicionario;
        const qint64 lido = leBloco(origem, b->dados.data() + dicionario, kBlocoCompactacao);
        b->dados.resize(dicionario + size_t(lido));
        if (lido > 0) {
            if (posicao + lido > TamanhoMaximo)
                throw Erro(QStringLiteral("O arquivo tem 2 GB ou mais e não cabe no arquivo de backup."));
            if (ajuste)
                ajuste(posicao, b->dados.data() + dicionario, lido);
        }
        return b;
    };

    std::shared_ptr<Bloco> atual = leProximo({}, 0);
    if (atual->tamanho() == 0)
        return g; // an empty file gives no entry

    const off_t inicio = ::lseek(destino, 0, SEEK_CUR);
    if (inicio < 0)
        falhaGravacao(errno);

    const QByteArray n = nomeArmazenado(nome);
    QByteArray cabecalho;
    cabecalho.append(char(0)); // no directory
    cabecalho.append(char(n.size()));
    cabecalho.append(n);
    const qint64 posicaoTamanhos = cabecalho.size();
    cabecalho.append(8, char(0)); // both sizes, filled in at the end
    // RFC 1950 header: deflate, 32 KiB window, default level, no dictionary.
    cabecalho.append(char(0x78));
    cabecalho.append(char(0x9C));
    gravaTudo(destino, cabecalho.constData(), cabecalho.size());

    const int threads = std::min(nucleosDisponiveis(), kMaximoEmVoo / 2);
    Fila fila(threads);
    std::deque<std::shared_ptr<Bloco>> emVoo;
    qint64 lidoAte = atual->tamanho(); // bytes of the file read so far
    qint64 gravadoAte = 0;             // bytes of the file whose compressed form is written
    qint64 compactado = 2;
    uLong adler = adler32(0, nullptr, 0);
    // Where the entry starts in the archive, for the writeback hints (-1: none).
    constexpr qint64 kEscritaDisco = 8 * TamanhoBloco;
    qint64 inicioEscrita = qint64(inicio) + posicaoTamanhos + 8;
    qint64 entregueAoDisco = 0;

    auto gravaPrimeiro = [&] {
        std::shared_ptr<Bloco> b = emVoo.front();
        emVoo.pop_front();
        fila.espera(*b);
        if (!b->erro.isEmpty())
            throw Erro(b->erro);
        compactado += qint64(b->saida.size());
        if (compactado + 4 > TamanhoMaximo)
            throw Erro(QStringLiteral("O arquivo compactado teria 2 GB ou mais e não cabe no arquivo de backup."));
        gravaTudo(destino, b->saida.data(), qint64(b->saida.size()));
        // The archive's writeback starts as it is written (a hint only), so
        // that the caller's fsync at the end finds little left to wait for.
        if (inicioEscrita >= 0 && compactado - entregueAoDisco >= kEscritaDisco) {
            if (::sync_file_range(destino, inicioEscrita + entregueAoDisco, compactado - entregueAoDisco,
                                  SYNC_FILE_RANGE_WRITE) != 0)
                inicioEscrita = -1;
            entregueAoDisco = compactado;
        }
        adler = adler32_combine(adler, b->adler, z_off_t(b->tamanho()));
        gravadoAte += b->tamanho();
        if (progresso)
            progresso(gravadoAte, std::max(total, gravadoAte));
    };

    for (;;) {
        std::shared_ptr<Bloco> seguinte;
        if (atual->tamanho() == kBlocoCompactacao) {
            seguinte = leProximo(atual->dados, lidoAte);
            lidoAte += seguinte->tamanho();
        }
        atual->ultimo = !seguinte || seguinte->tamanho() == 0;
        emVoo.push_back(atual);
        fila.entrega(atual);
        if (atual->ultimo)
            break;
        // The next block keeps its own copy of the dictionary; this one's
        // input is not needed beyond its compression.
        atual = seguinte;
        while (int(emVoo.size()) >= 2 * threads)
            gravaPrimeiro();
    }
    while (!emVoo.empty())
        gravaPrimeiro();

    const unsigned char fim[4] = {uchar(adler >> 24), uchar(adler >> 16), uchar(adler >> 8), uchar(adler)};
    gravaTudo(destino, reinterpret_cast<const char*>(fim), 4);
    compactado += 4;

    char tamanhos[8];
    poeInt32(tamanhos, gravadoAte);
    poeInt32(tamanhos + 4, compactado);
    gravaEm(destino, tamanhos, 8, qint64(inicio) + posicaoTamanhos);
    g.tamanho = gravadoAte;
    g.tamanhoCompactado = compactado;
    return g;
}

QList<Entrada> leEntradas(int arquivo)
{
    struct stat st;
    if (::fstat(arquivo, &st) != 0)
        falhaLeitura(errno);
    const qint64 tamanhoArquivo = st.st_size;
    const QString cortado = QStringLiteral("O arquivo de backup termina no meio de uma entrada.");

    QList<Entrada> entradas;
    qint64 pos = 0;
    unsigned char buf[256];
    while (pos < tamanhoArquivo) {
        Entrada e;
        e.posicaoCabecalho = pos;
        auto leCampo = [&](qint64 n) {
            if (pos + n > tamanhoArquivo || leBloco(arquivo, reinterpret_cast<char*>(buf), n, pos) != n)
                throw Erro(cortado);
            pos += n;
        };
        leCampo(1);
        const int tamDiretorio = buf[0];
        leCampo(tamDiretorio);
        e.diretorio = QByteArray(reinterpret_cast<const char*>(buf), tamDiretorio);
        leCampo(1);
        const int tamNome = buf[0];
        leCampo(tamNome);
        e.nome = QByteArray(reinterpret_cast<const char*>(buf), tamNome);
        leCampo(8);
        e.tamanho = tiraInt32(buf);
        e.tamanhoCompactado = tiraInt32(buf + 4);
        if (e.tamanho < 0 || e.tamanhoCompactado < 0)
            throw Erro(QStringLiteral("O arquivo de backup tem uma entrada de tamanho negativo."));
        e.posicaoDados = pos;
        if (e.tamanhoCompactado > tamanhoArquivo - pos)
            throw Erro(cortado);
        pos += e.tamanhoCompactado;
        entradas.append(e);
    }
    return entradas;
}

namespace {

// Writes the inflated blocks on a thread of its own, with their Adler-32,
// while the next ones are inflated. At most four blocks wait. Every
// kBlocoGravacaoDisco bytes written are handed to the disk at once
// (sync_file_range, without waiting), so that the file's writeback runs
// while the rest is inflated and the caller's fsync finds little left.
class Gravador {
public:
    explicit Gravador(int destino)
        : m_destino(destino), m_inicio(::lseek(destino, 0, SEEK_CUR)), m_thread([this] { trabalha(); })
    {
    }
    ~Gravador()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_fim = true;
            m_abandona = true; // a failure elsewhere: nothing more is written
        }
        m_mudou.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    Gravador(const Gravador&) = delete;
    Gravador& operator=(const Gravador&) = delete;

    // An empty block of TamanhoBloco bytes to inflate into.
    std::vector<char> livre()
    {
        std::unique_lock<std::mutex> l(m_mutex);
        m_mudou.wait(l, [&] { return !m_livres.empty() || m_criados < kBlocos || !m_erro.isEmpty(); });
        falhou(l);
        std::vector<char> b;
        if (!m_livres.empty()) {
            b = std::move(m_livres.back());
            m_livres.pop_back();
        } else {
            ++m_criados;
        }
        b.resize(size_t(TamanhoBloco));
        return b;
    }
    void entrega(std::vector<char>&& b)
    {
        {
            std::unique_lock<std::mutex> l(m_mutex);
            falhou(l);
            m_cheios.push_back(std::move(b));
        }
        m_mudou.notify_all();
    }
    // Waits for every block to be written; the Adler-32 of all of them.
    uLong termina()
    {
        {
            std::lock_guard<std::mutex> l(m_mutex);
            m_fim = true;
        }
        m_mudou.notify_all();
        m_thread.join();
        if (!m_erro.isEmpty())
            throw Erro(m_erro);
        return m_adler;
    }

private:
    static constexpr int kBlocos = 4;
    void falhou(std::unique_lock<std::mutex>& l)
    {
        if (!m_erro.isEmpty()) {
            const QString e = m_erro;
            l.unlock();
            throw Erro(e);
        }
    }
    void trabalha()
    {
        for (;;) {
            std::vector<char> b;
            {
                std::unique_lock<std::mutex> l(m_mutex);
                m_mudou.wait(l, [&] { return m_fim || !m_cheios.empty(); });
                if (m_abandona)
                    return;
                if (m_cheios.empty()) {
                    l.unlock();
                    entregaAoDisco(); // the last part
                    return;
                }
                b = std::move(m_cheios.front());
                m_cheios.pop_front();
            }
            m_adler = adler32(m_adler, reinterpret_cast<const Bytef*>(b.data()), uInt(b.size()));
            QString erro;
            try {
                gravaTudo(m_destino, b.data(), qint64(b.size()));
                m_gravado += qint64(b.size());
                if (m_gravado - m_entregueAoDisco >= kBlocoGravacaoDisco)
                    entregaAoDisco();
            } catch (const Erro& e) {
                erro = e.mensagem(); // "No space left on device"
            }
            {
                std::lock_guard<std::mutex> l(m_mutex);
                m_livres.push_back(std::move(b));
                if (!erro.isEmpty()) {
                    m_erro = erro;
                    m_abandona = true;
                }
            }
            m_mudou.notify_all();
            if (!erro.isEmpty())
                return;
        }
    }

    // Starts the writeback of what was written since the last call. Only a
    // hint: a destination that does not take it (a pipe, a device) is
    // written all the same.
    void entregaAoDisco()
    {
        if (m_inicio < 0 || m_gravado == m_entregueAoDisco)
            return; // (a length of 0 would mean up to the end of the file)
        if (::sync_file_range(m_destino, m_inicio + m_entregueAoDisco, m_gravado - m_entregueAoDisco,
                              SYNC_FILE_RANGE_WRITE) != 0)
            m_inicio = -1;
        m_entregueAoDisco = m_gravado;
    }

    static constexpr qint64 kBlocoGravacaoDisco = 8 * TamanhoBloco;
    int m_destino;
    off_t m_inicio;                // the destination's position at the start; -1: no writeback hints
    qint64 m_gravado = 0;          // bytes written (writer thread only)
    qint64 m_entregueAoDisco = 0;  // of those, handed to the disk
    std::mutex m_mutex;
    std::condition_variable m_mudou;
    std::deque<std::vector<char>> m_cheios;
    std::vector<std::vector<char>> m_livres;
    int m_criados = 0;
    bool m_fim = false;
    bool m_abandona = false;
    QString m_erro; // the failed write's message
    uLong m_adler = adler32(0, nullptr, 0);
    std::thread m_thread; // last: starts when everything else is ready
};

} // namespace

void extraiEntrada(int arquivo, const Entrada& entrada, int destino, const Progresso& progresso)
{
    const QString danificado = QStringLiteral("O arquivo de backup está danificado (%1).");
    std::vector<char> entradaBuf(static_cast<size_t>(TamanhoBloco));
    Inflate d;
    // The checksum is computed by the thread that writes, and compared here
    // at the end of the stream: inflating and writing overlap.
    inflateValidate(&d.z, 0);
    Gravador gravador(destino);
    std::vector<char> saida = gravador.livre();
    qint64 consumido = 0; // compressed bytes read
    qint64 produzido = 0; // inflated bytes handed to the writer
    bool terminou = false;
    while (!terminou) {
        const qint64 falta = entrada.tamanhoCompactado - consumido;
        if (falta <= 0)
            throw Erro(danificado.arg(QStringLiteral("unexpected end of data")));
        const qint64 n = std::min(falta, TamanhoBloco);
        if (leBloco(arquivo, entradaBuf.data(), n, entrada.posicaoDados + consumido) != n)
            throw Erro(QStringLiteral("O arquivo de backup termina no meio de uma entrada."));
        consumido += n;
        d.z.next_in = reinterpret_cast<Bytef*>(entradaBuf.data());
        d.z.avail_in = uInt(n);
        do {
            d.z.next_out = reinterpret_cast<Bytef*>(saida.data());
            d.z.avail_out = uInt(saida.size());
            const int r = inflate(&d.z, Z_NO_FLUSH);
            if (r == Z_NEED_DICT || r == Z_DATA_ERROR || r == Z_MEM_ERROR || r == Z_STREAM_ERROR)
                throw Erro(danificado.arg(motivoZlib(d.z, r == Z_NEED_DICT ? Z_DATA_ERROR : r)));
            const qint64 bloco = qint64(saida.size()) - d.z.avail_out;
            produzido += bloco;
            if (produzido > entrada.tamanho)
                throw Erro(danificado.arg(QStringLiteral("more data than its stored size")));
            if (bloco > 0) {
                saida.resize(size_t(bloco));
                gravador.entrega(std::move(saida));
                saida = gravador.livre();
            }
            if (r == Z_STREAM_END) {
                terminou = true;
                break;
            }
            if (r == Z_BUF_ERROR && d.z.avail_in == 0)
                break; // needs the next block
        } while (d.z.avail_out == 0 || d.z.avail_in > 0);
        if (progresso)
            progresso(produzido, entrada.tamanho);
    }
    if (d.z.avail_in != 0 || consumido != entrada.tamanhoCompactado)
        throw Erro(danificado.arg(QStringLiteral("data after the end of the compressed stream")));
    const uLong adler = gravador.termina();
    // The stream's last four bytes: the Adler-32 of the data, big-endian.
    unsigned char fim[4];
    if (d.z.total_in < 4 || leBloco(arquivo, reinterpret_cast<char*>(fim), 4, entrada.posicaoDados + qint64(d.z.total_in) - 4) != 4)
        throw Erro(danificado.arg(QStringLiteral("unexpected end of data")));
    const uLong gravado = (uLong(fim[0]) << 24) | (uLong(fim[1]) << 16) | (uLong(fim[2]) << 8) | uLong(fim[3]);
    if (gravado != adler)
        throw Erro(danificado.arg(QStringLiteral("incorrect data check")));
    if (produzido != entrada.tamanho)
        throw Erro(danificado.arg(QStringLiteral("%1 bytes instead of %2").arg(produzido).arg(entrada.tamanho)));
}

bool pareceArquivoDeBackup(int arquivo)
{
    // The first entry's fields as far as the file holds them: a directory
    // and a name of text, then, where its data begins, a zlib header.
    unsigned char buf[2 + 255 + 255 + 8 + 2];
    const qint64 lidos = leBloco(arquivo, reinterpret_cast<char*>(buf), sizeof buf, 0);
    qint64 pos = 0;
    auto texto = [&](qint64 tamanho) {
        for (qint64 i = pos; i < std::min(lidos, pos + tamanho); ++i)
            if (buf[i] < 0x20 || buf[i] == 0x7f)
                return false;
        pos += tamanho;
        return true;
    };
    if (lidos == 0)
        return true; // empty: no entry, nothing that says otherwise
    const int tamDiretorio = buf[pos++];
    if (!texto(tamDiretorio) || pos >= lidos)
        return pos >= lidos;
    const int tamNome = buf[pos++];
    if (tamNome == 0 || !texto(tamNome))
        return false;
    pos += 8;
    if (pos + 2 > lidos)
        return true; // cut before the data: a damaged archive, not another file
    const unsigned cmf = buf[pos], flg = buf[pos + 1];
    return (cmf & 0x0f) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
}

} // namespace arquivobackup
