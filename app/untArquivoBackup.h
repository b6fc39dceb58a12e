#pragma once
// The backup archive ("SelkoBK_ddMMyyyy_HHNNSS.ZIP"): a container of our
// own, not a zip archive despite its extension. It is a sequence of entries,
// one per stored file, with no header, no index and no trailer; integers are
// little-endian:
//
//   directory length    1 byte, unsigned (0 in our backups)
//   directory           that many bytes, ANSI text
//   name length         1 byte, unsigned (longer names are cut to 255)
//   name                that many bytes, ANSI text, the file name without folder
//   uncompressed size   4 bytes, signed
//   compressed size     4 bytes, signed
//   data                one zlib stream (RFC 1950: header, deflate data,
//                       Adler-32), default level, 32 KiB window, memory
//                       level 8, default strategy
//
// A backup holds one entry, the database file. A file of size 0 gives no
// entry. Both sizes are signed 32-bit numbers, so a file of 2 GiB or more
// cannot be stored.
//
// Everything here streams: memory stays at a few buffers whatever the size
// of the file (some dozens of MiB while the compression runs on many cores). Work is done on POSIX file descriptors because the callers
// lock, sync and rename the files themselves.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace arquivobackup {

// A damaged or unusable archive, a file that does not fit the format, or a
// failed read or write. what() is a Portuguese sentence (UTF-8) that the
// window can show as it is.
class Erro : public std::runtime_error {
public:
    explicit Erro(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// The largest size either field can hold.
constexpr qint64 TamanhoMaximo = INT32_MAX;

// Size of the blocks read and written.
constexpr qint64 TamanhoBloco = 1 << 20;

// The entry's one zlib stream is compressed on every core the process may
// use: blocks of this size, each deflated on a thread of its own, primed
// with the 32 KiB before it and ended with a sync flush (the last with the
// final block), joined in order with the zlib header and the Adler-32 of the
// whole. Any zlib reader inflates it as one stream. At most two blocks per
// thread (24 at most) are in memory at a time.
constexpr qint64 TamanhoBlocoCompactacao = 1 << 20;

struct Entrada {
    QByteArray diretorio;        // as stored
    QByteArray nome;             // as stored
    qint64 tamanho = 0;          // uncompressed size
    qint64 tamanhoCompactado = 0;
    qint64 posicaoCabecalho = 0; // where the entry starts in the archive
    qint64 posicaoDados = 0;     // where its data starts

    QString diretorioTexto() const;
    QString nomeTexto() const;
};

// (position, total) after each block; the caller decides how often to show it.
using Progresso = std::function<void(qint64 posicao, qint64 total)>;

// Called with every block read from the file before it is compressed, with
// the block's offset in the file; it may change the bytes in place (the copy
// of a live database corrects its header page this way).
using AjusteBloco = std::function<void(qint64 posicao, char* dados, qint64 tamanho)>;

// The ANSI bytes of a stored name (characters outside Latin-1 become '?'),
// cut to 255 bytes.
QByteArray nomeArmazenado(const QString& nome);

struct Gravado {
    qint64 tamanho = 0;
    qint64 tamanhoCompactado = 0;
};

// Writes one entry named `nome` (no directory) with everything read from
// `origem` (from its current position to its end) at the current position of
// `destino`, then goes back to fill in both sizes. `total` is only for the
// progress. Writes nothing and returns zero sizes when `origem` is empty.
// Throws Erro for a read or write failure (the message names the system's
// reason, "No space left on device") or a file of 2 GiB or more.
Gravado gravaEntrada(int destino, const QString& nome, int origem, qint64 total,
                     const Progresso& progresso = {}, const AjusteBloco& ajuste = {});

// Reads the entry headers of the whole archive `arquivo` without inflating
// anything. Throws Erro when an entry is cut short (also inside its data) or
// has a negative size. An empty archive gives no entry.
QList<Entrada> leEntradas(int arquivo);

// False when `arquivo` cannot be an archive of this format at all (another
// kind of file chosen by mistake): the first entry's directory or name is
// not text, its name is empty, or its data does not begin as a zlib stream.
// An archive that is merely cut short or damaged further on is still one.
bool pareceArquivoDeBackup(int arquivo);

// Inflates `entrada` of `arquivo` and writes it to `destino` (at its current
// position). Succeeds only when the zlib stream ends with a valid checksum
// exactly at the end of the entry's data and the inflated length is the
// stored size; otherwise throws Erro with zlib's own reason in the message.
// What was written before a failure is left for the caller to remove. The
// writeback of what is written starts as it goes (the caller's fsync then
// has little left to wait for).
void extraiEntrada(int arquivo, const Entrada& entrada, int destino, const Progresso& progresso = {});

} // namespace arquivobackup
