// Damaged archives chosen for a restore, through the whole restore: every
// kind is refused with a message that names its cause, and the live
// database stays byte for byte as it was, valid, with no file left beside it.

#include <gtest/gtest.h>

#include "BackupTestSupport.h"
#include "TestSupport.h"
#include "app/untCopiaSeguranca.h"
#include "platform/db/Database.h"
#include "platform/db/Validation.h"

#include <QDir>
#include <QTemporaryDir>

#include <climits>

using namespace copiaseguranca;

namespace {

// The delivered database with one patient, as a file's bytes.
QByteArray bancoComPaciente()
{
    testsupport::TempDatabase banco;
    {
        db::Database b;
        b.open(banco.path());
        db::Transaction tr(b);
        db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (1, 'DO BACKUP')");
        tr.commit();
    }
    return backuptest::le(banco.path());
}

using backuptest::tamanhoPagina;

// The delivered database with `n` patients.
QByteArray bancoComPacientes(int n)
{
    testsupport::TempDatabase banco;
    {
        db::Database b;
        b.open(banco.path());
        db::Transaction tr(b);
        for (int i = 1; i <= n; ++i)
            db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_END__) VALUES (:C, :N, :E)",
                               {{"C", i}, {"N", QString("PACIENTE %1").arg(i)}, {"E", QString("RUA %1, CENTRO").arg(i)}});
        tr.commit();
    }
    return backuptest::le(banco.path());
}

// The second data page of PACIENTES (type 5, its table's number at offset
// 20) zeroed from its middle on: the page's header and the pages around it
// are sound.
QByteArray comRegistrosDanificados(QByteArray banco)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("DADOS.FDB");
    backuptest::grava(caminho, banco);
    int relacao = 0;
    {
        db::Database b;
        b.open(caminho);
        db::Transaction tr(b, db::TransactionParams::readOnlyCommitted());
        relacao = db::Query::scalar(tr, "SELECT RDB$RELATION_ID FROM RDB$RELATIONS "
                                        "WHERE RDB$RELATION_NAME = 'PACIENTES'").toInt();
    }
    const int p = tamanhoPagina(banco);
    int vistas = 0;
    for (int i = 1; i < banco.size() / p; ++i) {
        const int tabela = uint8_t(banco[i * p + 20]) | (uint8_t(banco[i * p + 21]) << 8);
        if (uint8_t(banco[i * p]) == 5 && tabela == relacao && ++vistas == 2) {
            banco.replace(i * p, p, QByteArray(p, '\0'));
            return banco;
        }
    }
    ADD_FAILURE() << "no second data page of PACIENTES";
    return banco;
}

// The fullest data page (type 5) filled with noise after its page header.
QByteArray comPaginaDanificada(QByteArray banco)
{
    const int p = tamanhoPagina(banco);
    const int melhor = backuptest::paginaDeDadosMaisCheia(banco);
    for (int j = 16; j < p; ++j)
        banco[melhor * p + j] = char((j * 37 + 11) & 0xFF);
    return banco;
}

QByteArray com(QByteArray b, int pos, char c)
{
    b[pos] = c;
    return b;
}

// The first page of type `tipo` (7 an index page, 5 a data page) with its
// contents after `inicio` replaced by `preenchimento(j)`.
QByteArray comPagina(QByteArray banco, int tipo, int inicio, char (*preenchimento)(int))
{
    const int p = tamanhoPagina(banco);
    for (int i = 1; i < banco.size() / p; ++i) {
        if (uint8_t(banco[i * p]) != tipo)
            continue;
        for (int j = inicio; j < p; ++j)
            banco[i * p + j] = preenchimento(j);
        break;
    }
    return banco;
}

char ruido(int j) { return char((j * 131 + 7) & 0xFF); }
char zero(int) { return 0; }

// A sound database of another program: its own table, no table of ours.
QByteArray bancoDeOutroPrograma()
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("DADOS.FDB");
    {
        db::Database b;
        b.create(caminho);
        b.executeImmediate("CREATE TABLE ESTOQUE (CODIGO INTEGER NOT NULL PRIMARY KEY, PRODUTO VARCHAR(60))");
        db::Transaction tr(b);
        db::Query::execute(tr, "INSERT INTO ESTOQUE (CODIGO, PRODUTO) VALUES (1, 'PARAFUSO')");
        tr.commit();
    }
    return backuptest::le(caminho);
}

// The header page names pages of `tamanho` bytes over the pages it has.
QByteArray comTamanhoDePagina(QByteArray banco, int tamanho)
{
    banco[16] = char(tamanho & 0xFF);
    banco[17] = char((tamanho >> 8) & 0xFF);
    return banco;
}

} // namespace

// The engine's validation report, read as sound, warnings only or damaged:
// its summary heading, then the count of each kind of finding, as the
// engine's own status codes (the lines of "gfix -v -full").
TEST(ValidacaoDoMotor, TheEnginesReportIsReadAsSoundWarningsOnlyOrDamaged)
{
    constexpr intptr_t resumo = 335740952;                          // "Summary of validation errors"
    constexpr intptr_t errosRegistro = 335740983;                   // "Number of record level errors"
    constexpr intptr_t errosPaginaDados = 335740985;                // "Number of data page errors"
    constexpr intptr_t errosPaginaBanco = 335740989;                // "Number of database page errors"
    constexpr intptr_t errosInventario = 335741050;                 // "Number of inventory page errors"
    constexpr intptr_t avisosRegistro = 335741051;                  // "Number of record level warnings"
    constexpr intptr_t avisosPaginaPonteiros = 335741055;           // "Number of pointer page warnings"
    constexpr intptr_t avisosPaginaBanco = 335741057;               // "Number of database page warnings"
    constexpr intptr_t naoEBanco = 335544323;                       // isc_bad_db_format
    constexpr intptr_t semPermissao = 335544352;                    // isc_no_priv
    struct Caso {
        const char* nome;
        std::vector<intptr_t> codigos;
        bool avisos;
        bool danificado;
    };
    const Caso casos[] = {
        {"record errors alone", {resumo, errosRegistro}, false, true},
        {"data page errors alone", {resumo, errosPaginaDados}, false, true},
        {"page and record errors", {resumo, errosPaginaDados, errosRegistro, errosPaginaBanco}, false, true},
        {"inventory page errors", {resumo, errosInventario}, false, true},
        {"pointer page warnings alone", {resumo, avisosPaginaPonteiros}, true, false},
        {"record and database page warnings", {resumo, avisosRegistro, avisosPaginaBanco}, true, false},
        {"errors and warnings", {resumo, errosPaginaDados, errosPaginaBanco, avisosPaginaPonteiros, avisosPaginaBanco},
         false, true},
        {"the summary's heading alone", {resumo}, false, false},
        {"not a database", {naoEBanco}, false, true},
        {"no permission: the check did not run", {semPermissao}, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const db::ValidationResult r = db::classifyValidation(c.codigos);
        EXPECT_EQ(r.warningsOnly, c.avisos);
        EXPECT_EQ(r.damaged, c.danificado);
        EXPECT_EQ(r.sound(), c.avisos);
    }

    // The engine's own report of a zeroed data page: errors and warnings.
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("DADOS.FDB");
    backuptest::grava(caminho, comRegistrosDanificados(bancoComPacientes(400)));
    const db::ValidationResult r = db::validate(caminho);
    EXPECT_TRUE(r.damaged) << r.report.join('\n').toStdString();
    EXPECT_FALSE(r.sound()) << r.report.join('\n').toStdString();
    EXPECT_FALSE(r.report.filter("errors").isEmpty()) << r.report.join('\n').toStdString();
}

TEST(ArquivosDanificados, EachKindIsRefusedWithItsCauseAndTheLiveDatabaseStaysAsItWas)
{
    const QByteArray dados = bancoComPaciente();
    const QByteArray bom = backuptest::entrada("", "DADOS.FDB", dados);
    const int inicioDados = 1 + 1 + 9 + 8;
    const int meio = inicioDados + (bom.size() - inicioDados) / 2;
    const int p = tamanhoPagina(dados);
    const QString cortado = "termina no meio de uma entrada";
    const QString danificado = "danificado";
    const QString naoEArquivo = "não é um arquivo de Backup do Selko";
    const QString outroConteudo = "deve conter somente o Banco de Dados DADOS.FDB";
    const QString bancoDanificado = "Banco de Dados contido no arquivo de Backup está danificado";

    struct Caso {
        const char* nome;
        QByteArray arquivo;
        QString motivo; // alternatives separated by "|"
    };
    const Caso casos[] = {
        {"empty file", {}, "está vazio"},
        {"not an archive: text", QByteArray("Relatório de consultas de janeiro\r\nPaciente;Peso\r\n").repeated(50), naoEArquivo},
        {"not an archive: a PDF", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n", naoEArquivo},
        {"cut in the name", bom.left(6), cortado},
        {"cut in the sizes", bom.left(15), cortado},
        {"cut in the zlib header", bom.left(inicioDados + 1), cortado},
        {"cut in the middle of the data", bom.left(meio), cortado},
        {"cut one byte short", bom.left(bom.size() - 1), cortado},
        {"flipped byte of the zlib header", com(bom, inicioDados, char(0x00)), danificado},
        {"flipped bytes in the data", com(com(bom, meio, char(~bom[meio])), meio + 1, char(~bom[meio + 1])), danificado},
        {"flipped byte of the checksum", com(bom, bom.size() - 2, char(~bom[bom.size() - 2])), danificado},
        {"flipped byte of the name length", com(bom, 1, char(40)), naoEArquivo},
        {"a wrong entry", backuptest::entrada("", "OUTRO.FDB", dados), outroConteudo},
        {"a second entry", bom + backuptest::entrada("", "LEIAME.TXT", "leia-me"), outroConteudo},
        {"no database entry, only a folder's file", backuptest::entrada("BACKUP", "DADOS.FDB", dados), outroConteudo},
        // 2 GB to inflate: refused for the space on a small disk, else when
        // the stream ends long before.
        {"huge declared size", backuptest::entrada("", "DADOS.FDB", dados, INT_MAX),
         danificado + "|Não há espaço livre suficiente"},
        {"huge declared compressed size", backuptest::entrada("", "DADOS.FDB", dados, {}, INT_MAX), cortado},
        {"negative size", backuptest::entrada("", "DADOS.FDB", dados, -1), "negativo"},
        {"a header page with zeros behind it",
         backuptest::entrada("", "DADOS.FDB", dados.left(p) + QByteArray(dados.size() - p, '\0')), bancoDanificado},
        {"only the first page", backuptest::entrada("", "DADOS.FDB", dados.left(p)), bancoDanificado},
        {"one damaged database page", backuptest::entrada("", "DADOS.FDB", comPaginaDanificada(dados)), bancoDanificado},
        {"an index page with noise", backuptest::entrada("", "DADOS.FDB", comPagina(dados, 7, 20, ruido)), bancoDanificado},
        {"a zeroed data page", backuptest::entrada("", "DADOS.FDB", comPagina(dados, 5, 0, zero)), bancoDanificado},
        // The engine's check of it never ends: refused before the engine opens it.
        {"a header naming pages twice their size",
         backuptest::entrada("", "DADOS.FDB", comTamanhoDePagina(dados, 2 * p)), bancoDanificado},
        {"a sound database of another program", backuptest::entrada("", "DADOS.FDB", bancoDeOutroPrograma()),
         "não é do Selko"},
        // Only the engine's validation finds it (the header, the system
        // tables and the check of the tables are sound): its verdict alone
        // refuses the archive.
        {"the records of a data page of the patients, behind a sound header",
         backuptest::entrada("", "DADOS.FDB", comRegistrosDanificados(bancoComPacientes(400))), bancoDanificado},
    };
    // No short limit for the checks: every case is decided by what the
    // engine finds, whatever the machine's load.
    testsupport::TempDatabase banco;
    const QByteArray antes = backuptest::le(banco.path());
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("SelkoBK_01012026_101010.ZIP");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        backuptest::grava(arquivo, c.arquivo);
        QString mensagem;
        try {
            const arquivobackup::Entrada e = EntradaRestauravel(arquivo, "DADOS.FDB");
            Restaura(arquivo, e, banco.path(), EsperaPadraoMs);
            ADD_FAILURE() << "restored";
        } catch (const std::exception& e) {
            mensagem = QString::fromUtf8(e.what());
        }
        bool nomeia = false;
        for (const QString& motivo : c.motivo.split('|'))
            nomeia = nomeia || mensagem.contains(motivo);
        EXPECT_TRUE(nomeia) << mensagem.toStdString();
        EXPECT_EQ(backuptest::conteudo(banco.dir()), QStringList{"DADOS.FDB"});
        ASSERT_TRUE(backuptest::le(banco.path()) == antes) << "the live database changed";
    }
    const db::ValidationResult r = db::validate(banco.path());
    EXPECT_TRUE(r.clean) << r.report.join('\n').toStdString();

    // The sound archive of the same database is restored, byte for byte.
    backuptest::grava(arquivo, bom);
    Restaura(arquivo, EntradaRestauravel(arquivo, "DADOS.FDB"), banco.path(), EsperaPadraoMs);
    EXPECT_TRUE(backuptest::le(banco.path()) == dados);
}
