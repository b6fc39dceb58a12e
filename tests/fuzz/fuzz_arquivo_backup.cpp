// Fuzz target: the backup archive reader. The input is an archive file;
// telling whether it is one, reading its entries and inflating every entry
// must end in a result or in the reader's own error, never in a crash, a
// hang, or other output than the entry declares.

#include "app/untArquivoBackup.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int arquivoEmMemoria(const char* nome)
{
    const int fd = ::memfd_create(nome, MFD_CLOEXEC);
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int arquivo = arquivoEmMemoria("arquivo");
    if (size > 0 && ::write(arquivo, data, size) != ssize_t(size))
        std::abort();
    try {
        const QList<arquivobackup::Entrada> entradas = arquivobackup::leEntradas(arquivo);
        for (const arquivobackup::Entrada& e : entradas) {
            if (e.tamanho < 0 || e.tamanhoCompactado < 0 || e.posicaoDados + e.tamanhoCompactado > qint64(size))
                std::abort(); // the reader let through an entry it cannot hold
            const int destino = arquivoEmMemoria("destino");
            try {
                arquivobackup::extraiEntrada(arquivo, e, destino);
                struct stat st;
                if (::fstat(destino, &st) != 0 || st.st_size != e.tamanho)
                    std::abort(); // "succeeded" with another size than declared
            } catch (const arquivobackup::Erro&) {
                struct stat st;
                if (::fstat(destino, &st) == 0 && st.st_size > e.tamanho)
                    std::abort(); // wrote more than the entry declares
            }
            ::close(destino);
        }
    } catch (const arquivobackup::Erro&) {
    }
    try {
        (void)arquivobackup::pareceArquivoDeBackup(arquivo);
    } catch (const arquivobackup::Erro&) {
    }
    ::close(arquivo);
    return 0;
}
