#include "app/untArquivoBackup.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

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

struct Deflate {
    z_stream z{};
    bool aberto = false;
    Deflate()
    {
        // deflateInit: default level, 32 KiB window, memory level 8, default strategy.
        const int r = deflateInit(&z, Z_DEFAULT_COMPRESSION);
        if (r != Z_OK)
            throw Erro(QStringLiteral("Não foi possível iniciar a compactação (%1).").arg(motivoZlib(z, r)));
        aberto = true;
    }
    ~Deflate()
    {
        if (aberto)
            deflateEnd(&z);
    }
};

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

Gravado gravaEntrada(int destino, const QString& nome, int origem, qint64 total, const Progresso& progresso,
                     const AjusteBloco& ajuste)
{
    Gravado g;
    std::vector<char> entrada(static_cast<size_t>(TamanhoBloco));
    std::vector<char> saida(static_cast<size_t>(TamanhoBloco));

    qint64 lido = leBloco(origem, entrada.data(), TamanhoBloco);
    if (lido == 0)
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
    gravaTudo(destino, cabecalho.constData(), cabecalho.size());

    Deflate d;
    qint64 posicao = 0;
    qint64 compactado = 0;
    for (;;) {
        const bool fim = lido < TamanhoBloco;
        if (lido > 0) {
            if (ajuste)
                ajuste(posicao, entrada.data(), lido);
            if (posicao + lido > TamanhoMaximo)
                throw Erro(QStringLiteral("O arquivo tem 2 GB ou mais e não cabe no arquivo de backup."));
        }
        d.z.next_in = reinterpret_cast<Bytef*>(entrada.data());
        d.z.avail_in = uInt(lido);
        const int flush = fim ? Z_FINISH : Z_NO_FLUSH;
        int r = Z_OK;
        do {
            d.z.next_out = reinterpret_cast<Bytef*>(saida.data());
            d.z.avail_out = uInt(saida.size());
            r = deflate(&d.z, flush);
            if (r == Z_STREAM_ERROR)
                throw Erro(QStringLiteral("Erro na compactação (%1).").arg(motivoZlib(d.z, r)));
            const qint64 produzido = qint64(saida.size()) - d.z.avail_out;
            compactado += produzido;
            if (compactado > TamanhoMaximo)
                throw Erro(QStringLiteral("O arquivo compactado teria 2 GB ou mais e não cabe no arquivo de backup."));
            gravaTudo(destino, saida.data(), produzido);
        } while (d.z.avail_out == 0);
        posicao += lido;
        if (progresso)
            progresso(posicao, std::max(total, posicao));
        if (fim) {
            if (r != Z_STREAM_END)
                throw Erro(QStringLiteral("Erro na compactação (%1).").arg(motivoZlib(d.z, r)));
            break;
        }
        lido = leBloco(origem, entrada.data(), TamanhoBloco);
    }

    char tamanhos[8];
    poeInt32(tamanhos, posicao);
    poeInt32(tamanhos + 4, compactado);
    gravaEm(destino, tamanhos, 8, qint64(inicio) + posicaoTamanhos);
    g.tamanho = posicao;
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

void extraiEntrada(int arquivo, const Entrada& entrada, int destino, const Progresso& progresso)
{
    const QString danificado = QStringLiteral("O arquivo de backup está danificado (%1).");
    std::vector<char> entradaBuf(static_cast<size_t>(TamanhoBloco));
    std::vector<char> saida(static_cast<size_t>(TamanhoBloco));
    Inflate d;
    qint64 consumido = 0; // compressed bytes read
    qint64 produzido = 0; // inflated bytes written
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
            gravaTudo(destino, saida.data(), bloco);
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
