// The archive format on its own: the fields as written, round trips across
// block boundaries, archives written by another writer (directories,
// several entries), and damaged archives.

#include <gtest/gtest.h>

#include "BackupTestSupport.h"
#include "app/untArquivoBackup.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <zlib.h>
#include <unistd.h>

using namespace arquivobackup;
using backuptest::le;
using backuptest::grava;

namespace {

// Owns a raw descriptor for the zip functions, which take plain ints. A failed open leaves fd at
// -1, which the destructor skips, and the 0600 mode only matters when O_CREAT is given.
struct Fd {
    int fd;
    Fd(const QString& caminho, int flags) : fd(::open(QFile::encodeName(caminho).constData(), flags | O_CLOEXEC, 0600)) {}
    ~Fd() { if (fd >= 0) ::close(fd); }
};

// Each test gets a fresh temporary directory. The helpers reuse fixed file names in it, so each
// call overwrites the previous file of that name.
class ArquivoBackup : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString caminho(const QString& n) const { return dir.filePath(n); }

    // Writes `dados` as file "DADOS.FDB" and archives it; returns the archive.
    QByteArray compacta(const QByteArray& dados, Gravado* g = nullptr, QList<qint64>* posicoes = nullptr)
    {
        grava(caminho("DADOS.FDB"), dados);
        Fd origem(caminho("DADOS.FDB"), O_RDONLY);
        Fd destino(caminho("a.zip"), O_WRONLY | O_CREAT | O_TRUNC);
        // The progress callback checks that the total is always the full data size. When asked, it
        // records each position reported, so tests can check they never go back and end at the
        // size.
        const Gravado r = gravaEntrada(destino.fd, "DADOS.FDB", origem.fd, dados.size(), [&](qint64 p, qint64 t) {
            if (posicoes) posicoes->append(p);
            EXPECT_EQ(t, dados.size());
        });
        if (g) *g = r;
        return le(caminho("a.zip"));
    }

    QList<Entrada> entradas(const QByteArray& arquivo)
    {
        grava(caminho("b.zip"), arquivo);
        Fd fd(caminho("b.zip"), O_RDONLY);
        return leEntradas(fd.fd);
    }

    QByteArray extrai(const QByteArray& arquivo, const Entrada& e)
    {
        grava(caminho("b.zip"), arquivo);
        Fd fd(caminho("b.zip"), O_RDONLY);
        Fd saida(caminho("saida"), O_WRONLY | O_CREAT | O_TRUNC);
        extraiEntrada(fd.fd, e, saida.fd);
        return le(caminho("saida"));
    }
};

} // namespace

// Header layout: directory length byte, name length byte, 9 name bytes, then two 4-byte sizes.
// That is 1 + 1 + 9 + 8 = 19 bytes before the zlib stream, which is why the compressed size is the
// archive size minus 19.
TEST_F(ArquivoBackup, FieldsOfAnEntryAsWritten)
{
    const QByteArray dados = backuptest::dadosRealistas(200000);
    Gravado g;
    const QByteArray a = compacta(dados, &g);
    // 00 (no directory), 09, "DADOS.FDB", sizes, then one zlib stream.
    ASSERT_GT(a.size(), 19);
    EXPECT_EQ(uint8_t(a[0]), 0);
    EXPECT_EQ(uint8_t(a[1]), 9);
    EXPECT_EQ(a.mid(2, 9), QByteArray("DADOS.FDB"));
    const backuptest::EntradaLida e = backuptest::primeiraEntrada(a);
    EXPECT_EQ(e.tamanho, dados.size());
    EXPECT_EQ(e.tamanhoCompactado, a.size() - 19); // one entry, nothing after it
    EXPECT_EQ(g.tamanho, dados.size());
    EXPECT_EQ(g.tamanhoCompactado, e.tamanhoCompactado);
    // RFC 1950 header of the default level with a 32 KiB window.
    EXPECT_EQ(uint8_t(e.zlib[0]), 0x78);
    EXPECT_EQ(uint8_t(e.zlib[1]), 0x9C);
    EXPECT_EQ(e.dados, dados);
    EXPECT_LT(e.tamanhoCompactado, dados.size() / 2);
}

// A zero-length source writes no bytes at all, not an entry with size 0, and reading an empty
// archive lists nothing.
TEST_F(ArquivoBackup, AnEmptyFileGivesNoEntry)
{
    Gravado g;
    EXPECT_TRUE(compacta(QByteArray(), &g).isEmpty());
    EXPECT_EQ(g.tamanho, 0);
    EXPECT_TRUE(entradas(QByteArray()).isEmpty());
}

TEST_F(ArquivoBackup, RoundTripAcrossBlockBoundaries)
{
    // Sizes sit just below, on and just past block boundaries. Seeding the data with n gives each
    // size different content, and posicaoDados 19 follows from the header layout above.
    const qint64 tamanhos[] = {1, 1023, TamanhoBloco, TamanhoBloco + 1, 3 * TamanhoBloco - 7};
    for (qint64 n : tamanhos) {
        SCOPED_TRACE(n);
        const QByteArray dados = backuptest::dadosRealistas(n, uint32_t(n));
        QList<qint64> posicoes;
        const QByteArray a = compacta(dados, nullptr, &posicoes);
        const QList<Entrada> l = entradas(a);
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(l[0].nome, QByteArray("DADOS.FDB"));
        EXPECT_EQ(l[0].tamanho, n);
        EXPECT_EQ(l[0].posicaoDados, 19);
        EXPECT_EQ(extrai(a, l[0]), dados);
        ASSERT_FALSE(posicoes.isEmpty());
        EXPECT_TRUE(std::is_sorted(posicoes.begin(), posicoes.end()));
        EXPECT_EQ(posicoes.last(), n);
    }
}

// Data is compressed in blocks of TamanhoBlocoCompactacao and joined. These cases check that the
// join is still a single valid zlib stream, including the empty, partial-block and many-block
// edges.
TEST_F(ArquivoBackup, TheStreamCompressedOnEveryCoreIsOneZlibStreamAtEveryBlockSize)
{
    const qint64 b = TamanhoBlocoCompactacao;
    struct Caso {
        const char* nome;
        qint64 tamanho;
    };
    const Caso casos[] = {
        {"empty", 0},
        {"one byte", 1},
        {"a block less one", b - 1},
        {"one block", b},
        {"a block and one", b + 1},
        {"several blocks", 3 * b + 17},
        // more blocks than the threads may hold at once
        {"many blocks", 30 * b + 5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QByteArray dados = backuptest::dadosRealistas(c.tamanho, uint32_t(c.tamanho) + 11);
        Gravado g;
        const QByteArray a = compacta(dados, &g);
        EXPECT_EQ(g.tamanho, c.tamanho);
        if (c.tamanho == 0) {
            EXPECT_TRUE(a.isEmpty());
            continue;
        }
        // Plain zlib reads it as one stream of exactly the stored size.
        const backuptest::EntradaLida e = backuptest::primeiraEntrada(a);
        EXPECT_EQ(e.dados, dados);
        EXPECT_EQ(e.tamanhoCompactado, g.tamanhoCompactado);
        EXPECT_EQ(uint8_t(e.zlib[0]), 0x78);
        EXPECT_EQ(uint8_t(e.zlib[1]), 0x9C);
        // The last four bytes of the stream are the Adler-32 of the whole input, big-endian. A
        // trailer matching the full-data checksum shows that per-block checksums were combined
        // into one.
        const uLong adler = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(dados.constData()), uInt(dados.size()));
        const QByteArray fim = e.zlib.right(4);
        EXPECT_EQ((uLong(uint8_t(fim[0])) << 24) | (uLong(uint8_t(fim[1])) << 16) | (uLong(uint8_t(fim[2])) << 8)
                      | uLong(uint8_t(fim[3])),
                  adler);
        // zlib's streaming reader ends exactly at the entry's last byte.
        z_stream z{};
        ASSERT_EQ(inflateInit(&z), Z_OK);
        // The output buffer is one byte larger than the data. With Z_STREAM_END, avail_in 0 and
        // total_out equal to the size, zlib consumed every stored byte and produced exactly the
        // data.
        QByteArray saida(int(dados.size()) + 1, Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(e.zlib.constData()));
        z.avail_in = uInt(e.zlib.size());
        z.next_out = reinterpret_cast<Bytef*>(saida.data());
        z.avail_out = uInt(saida.size());
        EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
        EXPECT_EQ(z.avail_in, 0u);
        EXPECT_EQ(qint64(z.total_out), c.tamanho);
        inflateEnd(&z);
        // And the restore gives the same bytes.
        const QList<Entrada> l = entradas(a);
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(extrai(a, l[0]), dados);
        // Compressed as well as in one pass: no worse than plain zlib by more
        // than the joins.
        QByteArray umaPassada(int(compressBound(uLong(dados.size()))), Qt::Uninitialized);
        uLongf n = uLongf(umaPassada.size());
        compress2(reinterpret_cast<Bytef*>(umaPassada.data()), &n, reinterpret_cast<const Bytef*>(dados.constData()),
                  uLong(dados.size()), Z_DEFAULT_COMPRESSION);
        // The allowance is 1% over one-pass zlib plus 16 bytes per block. For "several blocks", 3b
        // + 17 gives 4 blocks, so the slack is 64 bytes on top of the 1%.
        EXPECT_LE(g.tamanhoCompactado, qint64(n) * 101 / 100 + 16 * (c.tamanho / b + 1));
    }
}

// Writes to /dev/full fail for lack of space. Archiving onto it and extracting onto it must both
// throw Erro with "Erro de gravação"; ADD_FAILURE runs only if no exception came.
TEST_F(ArquivoBackup, AFailedWriteIsReportedInBothDirections)
{
    const QByteArray dados = backuptest::dadosRealistas(5 * TamanhoBlocoCompactacao + 3, 5);
    grava(caminho("DADOS.FDB"), dados);
    {
        Fd origem(caminho("DADOS.FDB"), O_RDONLY);
        Fd cheio("/dev/full", O_WRONLY);
        ASSERT_GE(cheio.fd, 0);
        try {
            gravaEntrada(cheio.fd, "DADOS.FDB", origem.fd, dados.size());
            ADD_FAILURE() << "a backup onto a full disk was reported as written";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8("Erro de gravação"))) << e.what();
        }
    }
    const QByteArray a = compacta(dados);
    grava(caminho("b.zip"), a);
    Fd fd(caminho("b.zip"), O_RDONLY);
    const QList<Entrada> l = leEntradas(fd.fd);
    ASSERT_EQ(l.size(), 1);
    Fd cheio("/dev/full", O_WRONLY);
    try {
        extraiEntrada(fd.fd, l[0], cheio.fd);
        ADD_FAILURE() << "a restore onto a full disk was reported as written";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8("Erro de gravação"))) << e.what();
    }
}

TEST_F(ArquivoBackup, ReadsArchivesOfAnotherWriterWithDirectoriesAndSeveralEntries)
{
    const QByteArray um = backuptest::dadosRealistas(5000, 7), dois = "segundo arquivo";
    // Entries are built by the test helper, not by gravaEntrada, so the reader is checked against
    // bytes it did not write. The backslash directory is returned as stored.
    const QByteArray a = backuptest::entrada("", "DADOS.FDB", um) + backuptest::entrada("fotos\\2024", "FOTO.BMP", dois);
    const QList<Entrada> l = entradas(a);
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[0].diretorio.isEmpty());
    EXPECT_EQ(l[1].diretorioTexto(), "fotos\\2024");
    EXPECT_EQ(l[1].nomeTexto(), "FOTO.BMP");
    EXPECT_EQ(extrai(a, l[0]), um);
    EXPECT_EQ(extrai(a, l[1]), dois);
}

TEST_F(ArquivoBackup, LongAndAccentedNamesAreStoredAsAnsiCutTo255)
{
    // Ó becomes the single byte 0xD3. The 300-character name is cut to 255, the most a one-byte
    // length field can hold.
    EXPECT_EQ(nomeArmazenado(QString::fromUtf8("CÓPIA.FDB")), QByteArray("C\xD3PIA.FDB"));
    EXPECT_EQ(nomeArmazenado(QString(300, 'A')).size(), 255);
}

TEST_F(ArquivoBackup, DamagedArchivesAreRefusedWithAReason)
{
    const QByteArray dados = backuptest::dadosRealistas(300000, 3);
    const QByteArray bom = backuptest::entrada("", "DADOS.FDB", dados);
    const int inicioDados = 19;
    auto troca = [&](int pos, char c) { QByteArray b = bom; b[pos] = c; return b; };
    auto comTamanho = [&](int32_t t) { return backuptest::entrada("", "DADOS.FDB", dados, t); };
    // Bytes after the end of the stream, counted in the compressed size.
    const backuptest::EntradaLida lida = backuptest::primeiraEntrada(bom);
    // Bytes 0 to 14 cover the lengths, the name and the uncompressed size. The compressed size at
    // 15 to 18 is rewritten little-endian as the stream length plus 4, so "XXXX" counts as part of
    // the entry.
    QByteArray zlibComSobra = bom.left(15);
    for (int i = 0; i < 4; ++i)
        zlibComSobra.append(char((uint32_t(lida.zlib.size() + 4) >> (8 * i)) & 0xFF));
    zlibComSobra += lida.zlib + "XXXX";
    struct Caso {
        const char* nome;
        QByteArray arquivo;
        bool naLeitura; // refused while reading the headers (nothing inflated)
        const char* motivo;
    };
    // naLeitura cases must throw while the headers are listed. The other cases must pass listing
    // and throw while inflating; both kinds must give the reason text. The "cut inside the data"
    // case is refused at listing because its compressed size runs past the end of the file.
    const Caso casos[] = {
        {"cut in the name", bom.left(5), true, "termina no meio"},
        {"cut in the sizes", bom.left(15), true, "termina no meio"},
        {"cut inside the data", bom.left(bom.size() / 2), true, "termina no meio"},
        {"negative size", comTamanho(-5), true, "negativo"},
        {"negative compressed size", backuptest::entrada("", "DADOS.FDB", dados, {}, -1), true, "negativo"},
        {"flipped header byte", troca(inicioDados, char(0x00)), false, "danificado"},
        {"flipped byte in the middle", troca(inicioDados + (bom.size() - inicioDados) / 2,
                                             char(~bom[inicioDados + (bom.size() - inicioDados) / 2])), false, "danificado"},
        {"flipped checksum", troca(bom.size() - 1, char(~bom[bom.size() - 1])), false, "danificado"},
        {"stored size too small", comTamanho(int32_t(dados.size() - 1)), false, "danificado"},
        {"stored size too large", comTamanho(int32_t(dados.size() + 1)), false, "danificado"},
        {"data after the stream", zlibComSobra, false, "danificado"},
    };
    // An ASSERT failing inside the loop ends the whole test, so later cases are not run after an
    // accepted header or a wrong entry count.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            const QList<Entrada> l = entradas(c.arquivo);
            ASSERT_FALSE(c.naLeitura) << "the headers were accepted";
            ASSERT_EQ(l.size(), 1);
            extrai(c.arquivo, l[0]);
            ADD_FAILURE() << "a damaged archive was inflated without an error";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.motivo))) << e.what();
        }
    }
}
