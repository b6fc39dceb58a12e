/*
 * Reads and writes whole files as bytes, builds and parses archive entries with zlib, lists
 * folders and inspects a database file's pages for the backup tests. An entry is one length byte
 * and the folder name, one length byte and the file name, then the declared size and compressed
 * size as little-endian 32-bit integers, then the compress2 stream; entrada writes that layout and
 * primeiraEntrada reads the first entry back by the same layout. Failures are reported through
 * ADD_FAILURE or ASSERT rather than exceptions, so callers still get a value, empty or partial,
 * that means nothing once the test has failed.
 */
#include "BackupTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <zlib.h>

namespace backuptest {

// On an unreadable path the test fails and an empty array comes back, so a later comparison sees
// no bytes instead of stopping.
QByteArray le(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << caminho.toStdString();
        return {};
    }
    return f.readAll();
}

// An ASSERT here returns only from this helper, so the calling test goes on after a failed or
// short write.
void grava(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
    ASSERT_EQ(f.write(dados), dados.size());
}

// Appends the value low byte first; a negative value keeps its two's-complement bits, so -1 gives
// four 0xFF bytes.
static void poe32(QByteArray& b, int32_t v)
{
    const auto u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        b.append(char((u >> (8 * i)) & 0xFF));
}

// Inverse of poe32: the four bytes from pos, low byte first; pos + 3 must lie inside b.
static int32_t tira32(const QByteArray& b, int pos)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(uint8_t(b[pos + i])) << (8 * i);
    return int32_t(u);
}

QByteArray entrada(const QByteArray& diretorio, const QByteArray& nome, const QByteArray& dados,
                   std::optional<int32_t> tamanho, std::optional<int32_t> tamanhoCompactado)
{
    // compressBound gives the largest output compress2 may need, so the buffer is sized for it and
    // then cut to the real length n.
    uLongf n = compressBound(uLong(dados.size()));
    QByteArray z(int(n), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(dados.constData()),
                  uLong(dados.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        ADD_FAILURE() << "compress2 failed";
    z.resize(int(n));
    QByteArray b;
    b.append(char(diretorio.size()));
    b.append(diretorio);
    b.append(char(nome.size()));
    b.append(nome);
    // Overridden sizes are written as given, so a test can declare sizes that disagree with the
    // stream, such as INT_MAX or -1.
    poe32(b, tamanho.value_or(int32_t(dados.size())));
    poe32(b, tamanhoCompactado.value_or(int32_t(z.size())));
    b.append(z);
    return b;
}

EntradaLida primeiraEntrada(const QByteArray& a)
{
    EntradaLida e;
    int p = 0;
    // True when n more bytes from p would run past the end; every field is checked this way before
    // it is read.
    auto falta = [&](int n) { return p + n > a.size(); };
    if (falta(1)) { ADD_FAILURE() << "empty archive"; return e; }
    const int d = uint8_t(a[p++]);
    // d + 1 covers the folder name and the name's length byte after it.
    if (falta(d + 1)) { ADD_FAILURE() << "cut in the directory"; return e; }
    e.diretorio = a.mid(p, d);
    p += d;
    const int n = uint8_t(a[p++]);
    // n + 8 covers the name and the two 32-bit sizes.
    if (falta(n + 8)) { ADD_FAILURE() << "cut in the name"; return e; }
    e.nome = a.mid(p, n);
    p += n;
    e.tamanho = tira32(a, p);
    e.tamanhoCompactado = tira32(a, p + 4);
    p += 8;
    if (e.tamanhoCompactado < 0 || falta(e.tamanhoCompactado)) { ADD_FAILURE() << "cut in the data"; return e; }
    e.zlib = a.mid(p, e.tamanhoCompactado);
    // A negative declared size gives a zero-byte buffer, so any non-empty stream fails to inflate
    // into it.
    uLongf saida = uLongf(std::max<int32_t>(e.tamanho, 0));
    e.dados = QByteArray(int(saida), Qt::Uninitialized);
    if (uncompress(reinterpret_cast<Bytef*>(e.dados.data()), &saida, reinterpret_cast<const Bytef*>(e.zlib.constData()),
                   uLong(e.zlib.size())) != Z_OK)
        ADD_FAILURE() << "the data is not a zlib stream of the stored size";
    // saida now holds the bytes actually written, so a stream shorter than the declared size
    // leaves dados shorter.
    e.dados.resize(int(saida));
    return e;
}

QStringList conteudo(const QString& pasta)
{
    // Hidden and system entries and folders are listed so any stray file shows; sorting makes the
    // list comparable regardless of directory order.
    QStringList l = QDir(pasta).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    l.sort();
    return l;
}

QByteArray dadosRealistas(qint64 tamanho, uint32_t semente)
{
    static const char* nomes[] = {"MARIA DA SILVA", "JOSE SANTOS", "ANA PAULA OLIVEIRA", "CARLOS EDUARDO",
                                  "FRANCISCA LIMA", "ANTONIO PEREIRA", "JULIANA COSTA", "RUA DAS FLORES"};
    QByteArray b;
    b.reserve(int(tamanho));
    uint32_t x = semente;
    // A linear congruential step with the low 8 bits dropped: the same semente always yields the
    // same bytes.
    auto aleatorio = [&] {
        x = x * 1664525u + 1013904223u;
        return x >> 8;
    };
    while (b.size() < tamanho) {
        const uint32_t r = aleatorio();
        // Each round picks one of four pieces by r % 4: a zero run under 300 bytes, a name with a
        // number, 16 noise bytes, or a fixed punctuation text with a number.
        switch (r % 4) {
        case 0: b.append(QByteArray(int(r % 300), '\0')); break;
        case 1: b.append(nomes[r % 8]); b.append(QByteArray::number(int(r % 100000))); break;
        case 2: for (int i = 0; i < 16; ++i) b.append(char(aleatorio() & 0xFF)); break;
        default: b.append("  /  /    ;(11) 9") ; b.append(QByteArray::number(r % 10000)); break;
        }
    }
    // The last piece can overshoot, so the result is cut to exactly tamanho.
    b.resize(int(tamanho));
    return b;
}

// A little-endian 16-bit value at bytes 16 and 17 of the header page; bytes 0x00 0x10 give 4096.
int tamanhoPagina(const QByteArray& banco) { return uint8_t(banco[16]) | (uint8_t(banco[17]) << 8); }

int paginaDeDadosMaisCheia(const QByteArray& banco)
{
    const int p = tamanhoPagina(banco);
    int melhor = -1, maisCheia = -1;
    // Page 0 is the header page and is skipped; a file with no type-5 page returns -1, and ties
    // keep the earlier page.
    for (int i = 1; i < banco.size() / p; ++i) {
        if (uint8_t(banco[i * p]) != 5)
            continue;
        // Fullness is the count of non-zero bytes in the page.
        const int cheia = p - int(banco.mid(i * p, p).count('\0'));
        if (cheia > maisCheia) {
            maisCheia = cheia;
            melhor = i;
        }
    }
    return melhor;
}

} // namespace backuptest
