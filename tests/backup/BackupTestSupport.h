#pragma once
// What the backup tests share: files as bytes, an archive written and read
// by hand (zlib directly, independent of the program's own code), and the
// listing of a folder with its hidden files.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace backuptest {

QByteArray le(const QString& caminho);
void grava(const QString& caminho, const QByteArray& dados);

// One entry of the archive format, built by hand. The sizes default to the
// real ones.
QByteArray entrada(const QByteArray& diretorio, const QByteArray& nome, const QByteArray& dados,
                   std::optional<int32_t> tamanho = {}, std::optional<int32_t> tamanhoCompactado = {});

struct EntradaLida {
    QByteArray diretorio, nome;
    int32_t tamanho = 0, tamanhoCompactado = 0;
    QByteArray zlib;   // the data field as stored
    QByteArray dados;  // inflated
};
// Parses the first entry of an archive by hand; fails the test on a
// malformed one.
EntradaLida primeiraEntrada(const QByteArray& arquivo);

// Every name in the folder, hidden ones included, sorted.
QStringList conteudo(const QString& pasta);

// Data that compresses like a database file: repeated text with numbers,
// zero runs and some noise.
QByteArray dadosRealistas(qint64 tamanho, uint32_t semente = 1);

// A database file's page size (its header page), and the number of its
// fullest data page (the one that holds the most rows).
int tamanhoPagina(const QByteArray& banco);
int paginaDeDadosMaisCheia(const QByteArray& banco);

} // namespace backuptest
