// The installation's upgrade of a DADOS.FDB made by an earlier build: the
// delivered reference rows it lacks are added, longer text columns widened,
// and nothing of the user's is changed or removed.

#include <gtest/gtest.h>

#include "DeliveredData.h"
#include "SqlScript.h"
#include "TestSupport.h"
#include "Instalacao.h"
#include "Upgrade.h"
#include "platform/db/Database.h"
#include "platform/settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using Params = QList<QPair<QString, QVariant>>;

namespace {

QString le(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

void escreve(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text.toUtf8());
}

// A database file built the way selko-criabanco builds one, from a schema
// text and a data folder (and the pictures this build drew, build/db).
void constroi(const QString& path, const QString& schema, const QString& dataDir)
{
    db::Database d;
    d.create(path);
    for (const QString& s : dbbuild::splitSqlScript(schema))
        d.executeImmediate(s);
    dbbuild::loadDeliveredData(d, dataDir, testsupport::binaryDir() + "/db");
}

// The project's data folder copied, so that a test can change what it holds.
QString copiaDados(const QString& destino)
{
    const QDir origem(testsupport::sourceDir() + "/db/data");
    QDir().mkpath(destino);
    for (const QString& f : origem.entryList(QDir::Files))
        QFile::copy(origem.filePath(f), destino + "/" + f);
    return destino;
}

class Upgrade : public ::testing::Test {
protected:
    QVariant scalar(db::Database& d, const QString& sql, const Params& p = {})
    {
        db::Transaction tr(d, db::TransactionParams::readOnlyCommitted());
        return db::Query::scalar(tr, sql, p);
    }
    int count(db::Database& d, const QString& sql, const Params& p = {}) { return scalar(d, sql, p).toInt(); }
    void exec(db::Database& d, const QString& sql, const Params& p = {})
    {
        db::Transaction tr(d);
        db::Query::execute(tr, sql, p);
        tr.commit();
    }
    int tamanho(db::Database& d, const char* tabela, const char* coluna)
    {
        return count(d, "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                        "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :T AND RF.RDB$FIELD_NAME = :C",
                     {{"T", tabela}, {"C", coluna}});
    }

    QTemporaryDir dir;
};

} // namespace

// The schema of an earlier build: list names could repeat.
QString schemaSemNomesUnicos()
{
    QString schema = le(testsupport::sourceDir() + "/db/schema.sql");
    const QString restricao = ",\n    CONSTRAINT UQ_LISTAS_DES UNIQUE (LIS_DES__)";
    EXPECT_TRUE(schema.contains(restricao));
    return schema.replace(restricao, "");
}

// The delivered rows of an earlier build: no exchange groups, exchange-list
// foods, standard menu lists or household measures.
QString dadosAntigos(const QString& destino)
{
    const QString dados = copiaDados(destino);
    QString ordem = le(dados + "/load-order.txt");
    for (const char* linha : {"table REFERENCIAS.csv", "table REFERENCIAS_ITENS.csv", "table LISTAS.csv",
                              "table LISTAS_ITENS.csv", "medidas household_measures.csv"}) {
        EXPECT_TRUE(ordem.contains(QString(linha) + "\n")) << linha;
        ordem.replace(QString(linha) + "\n", "");
    }
    escreve(dados + "/load-order.txt", ordem);
    return dados;
}

// An earlier build: phones of 14 characters, no exchange groups, no
// exchange-list foods or standard lists, list names not unique, no household
// measures, part of the WHO table. The user has worked in it.
TEST_F(Upgrade, AnOlderFileGetsTheDeliveredRowsItLacksAndKeepsEverythingOfTheUser)
{
    QString schema = schemaSemNomesUnicos();
    for (const char* c : {"PAC_FON_1", "PAC_FON_2", "PAC_FON_3", "PAC_CEL__"})
        schema.replace(QString(c) + "  VARCHAR(15)", QString(c) + "  VARCHAR(14)");
    ASSERT_TRUE(schema.contains("PAC_CEL__  VARCHAR(14)"));
    const QString indiceNovo = "CREATE DESCENDING INDEX IX_PACIENTES_NOME_DESC ON PACIENTES (PAC_NOM__, PAC_COD__);";
    ASSERT_TRUE(schema.contains(indiceNovo));
    schema.replace(indiceNovo, "");
    // Nor the version of the patients' list with its two triggers.
    const QString geradorNovo = "CREATE GENERATOR GEN_PACIENTES_VERSAO;";
    const qsizetype gatilhos = schema.indexOf("CREATE TRIGGER PACIENTES_VERSAO FOR");
    const qsizetype fimGatilhos = schema.indexOf("SET TERM ; ^", gatilhos);
    ASSERT_TRUE(schema.contains(geradorNovo));
    ASSERT_GT(gatilhos, 0);
    ASSERT_TRUE(schema.mid(gatilhos, fimGatilhos - gatilhos).contains("ON TRANSACTION COMMIT"));
    schema.remove(gatilhos, fimGatilhos - gatilhos);
    schema.replace(geradorNovo, "");
    const QString dados = dadosAntigos(dir.filePath("antigos"));
    const QString antigo = dir.filePath("DADOS.FDB");
    constroi(antigo, schema, dados);

    testsupport::TempDatabase copiaEntregue;
    auto entregue = copiaEntregue.connect();
    db::Database velho;
    velho.open(antigo);
    ASSERT_EQ(tamanho(velho, "PACIENTES", "PAC_CEL__"), 14);
    // What the user did: a patient, a payment form, a setting, one WHO row
    // changed by hand, the last WHO rows missing.
    exec(velho, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_FON_1) VALUES (7, 'ANA', 'FEMININO', '(11) 1234-5678')");
    exec(velho, "INSERT INTO FORMA_PAGTO (DESCRICAO) VALUES ('PIX')");
    exec(velho, "UPDATE CONFIGURACOES SET CON_CLI__ = 'CLINICA DA ANA'");
    exec(velho, "UPDATE OMS SET OMS_P05__ = 99 WHERE OMS_IDU__ = 3");
    exec(velho, "DELETE FROM OMS WHERE OMS_IDU__ > 400");
    // A list of the user's, saved before lists 0 and -1 were delivered.
    exec(velho, "INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (1, 'MINHA LISTA', 'A')");
    exec(velho, "INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_MOD__) VALUES (1, 5, 'A')");
    const int omsEntregue = count(*entregue, "SELECT COUNT(*) FROM OMS");
    ASSERT_GT(omsEntregue, 400);

    const dbbuild::UpgradeResult r = dbbuild::upgradeDatabase(*entregue, velho);
    EXPECT_EQ(r.columnsWidened, 4);
    EXPECT_EQ(r.indexesCreated, 1); // the descending name index, none of the others twice
    EXPECT_EQ(count(velho, "SELECT RDB$INDEX_TYPE FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_PACIENTES_NOME_DESC'"), 1);
    EXPECT_EQ(r.objectsCreated, 3); // the list's version, its trigger and the commit's
    for (const char* linha : {"gerador GEN_PACIENTES_VERSAO criado", "PACIENTES: gatilho PACIENTES_VERSAO criado",
                              "gatilho PACIENTES_VERSAO_COMMIT criado"})
        EXPECT_TRUE(r.lines.contains(linha)) << linha << "\n" << r.lines.join("\n").toStdString();
    // Each trigger as the delivered file defines it: its table, timing and
    // events, position, state and body.
    for (const char* gatilho : {"PACIENTES_VERSAO", "PACIENTES_VERSAO_COMMIT"}) {
        const QString sql = "SELECT COALESCE(TRIM(RDB$RELATION_NAME), '') || '|' || RDB$TRIGGER_TYPE || '|' || RDB$TRIGGER_SEQUENCE "
                            "|| '|' || COALESCE(RDB$TRIGGER_INACTIVE, 0) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :T";
        const QString fonte = "SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = :T";
        EXPECT_EQ(scalar(velho, sql, {{"T", gatilho}}).toString(), scalar(*entregue, sql, {{"T", gatilho}}).toString()) << gatilho;
        EXPECT_EQ(scalar(velho, fonte, {{"T", gatilho}}).toString().trimmed(),
                  scalar(*entregue, fonte, {{"T", gatilho}}).toString().trimmed()) << gatilho;
    }
    // They work as in a new file: a patient renamed moves the version at
    // the change and at its commit.
    const qint64 versao = scalar(velho, "SELECT GEN_ID(GEN_PACIENTES_VERSAO, 0) FROM RDB$DATABASE").toLongLong();
    exec(velho, "UPDATE PACIENTES SET PAC_NOM__ = 'ANA MARIA' WHERE PAC_COD__ = 7");
    EXPECT_EQ(scalar(velho, "SELECT GEN_ID(GEN_PACIENTES_VERSAO, 0) FROM RDB$DATABASE").toLongLong(), versao + 2);
    EXPECT_GT(r.rowsAdded, 0);
    EXPECT_EQ(r.rowsLeftOut, 0);

    for (const char* t : {"REFERENCIAS", "REFERENCIAS_ITENS", "INQUERITO_MEDIDAS", "INQUERITO_ALIMENTOS_PORCOES", "OMS",
                          "INQUERITO_ALIMENTOS"})
        EXPECT_EQ(count(velho, QString("SELECT COUNT(*) FROM ") + t), count(*entregue, QString("SELECT COUNT(*) FROM ") + t)) << t;
    EXPECT_DOUBLE_EQ(scalar(velho, "SELECT REF_CAL__ FROM REFERENCIAS WHERE REF_COD__ = 1").toDouble(), 150);
    EXPECT_EQ(count(velho, "SELECT COUNT(*) FROM REFERENCIAS_ITENS WHERE ITE_REF__ = 11"), 8);
    // The standard lists with every food of their module, beside the user's.
    EXPECT_EQ(count(velho, "SELECT COUNT(*) FROM LISTAS"), 3);
    for (int lista : {0, -1})
        EXPECT_EQ(count(velho, "SELECT COUNT(*) FROM LISTAS_ITENS WHERE ITE_LIS__ = :L", {{"L", lista}}), 64) << lista;
    EXPECT_EQ(count(velho, "SELECT COUNT(*) FROM LISTAS_ITENS WHERE ITE_LIS__ = 1"), 1);
    // List names are unique from now on, also between two workstations.
    EXPECT_EQ(r.constraintsAdded, 1);
    EXPECT_TRUE(r.lines.contains("LISTAS: restrição UQ_LISTAS_DES criada (LIS_DES__ sem repetição)")) << r.lines.join("\n").toStdString();
    try {
        exec(velho, "INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (2, 'MINHA LISTA', 'A')");
        ADD_FAILURE() << "a repeated list name was stored";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::DuplicateKey) << e.what();
    }
    // The user's rows and changes are as they were.
    EXPECT_EQ(scalar(velho, "SELECT PAC_FON_1 FROM PACIENTES WHERE PAC_COD__ = 7").toString(), "(11) 1234-5678");
    EXPECT_EQ(count(velho, "SELECT COUNT(*) FROM FORMA_PAGTO WHERE DESCRICAO = 'PIX'"), 1);
    EXPECT_EQ(count(velho, "SELECT COUNT(*) FROM CONFIGURACOES"), 1);
    EXPECT_EQ(scalar(velho, "SELECT CON_CLI__ FROM CONFIGURACOES").toString(), "CLINICA DA ANA");
    EXPECT_DOUBLE_EQ(scalar(velho, "SELECT OMS_P05__ FROM OMS WHERE OMS_IDU__ = 3").toDouble(), 99);
    // Nine-digit phones fit now.
    for (const char* c : {"PAC_FON_1", "PAC_FON_2", "PAC_FON_3", "PAC_CEL__"})
        EXPECT_EQ(tamanho(velho, "PACIENTES", c), 15) << c;
    exec(velho, "UPDATE PACIENTES SET PAC_CEL__ = '(19) 98765-4321' WHERE PAC_COD__ = 7");
    EXPECT_EQ(scalar(velho, "SELECT PAC_CEL__ FROM PACIENTES WHERE PAC_COD__ = 7").toString(), "(19) 98765-4321");

    // The next start, with what this one recorded: a delivered row the user
    // removed since stays removed, and nothing is added twice.
    exec(velho, "DELETE FROM FORMA_PAGTO WHERE DESCRICAO = 'DINHEIRO'");
    const dbbuild::UpgradeResult outra = dbbuild::upgradeDatabase(*entregue, velho, r.record);
    EXPECT_EQ(outra.rowsAdded, 0);
    EXPECT_EQ(outra.columnsWidened, 0);
    EXPECT_EQ(outra.indexesCreated, 0);
    EXPECT_EQ(outra.objectsCreated, 0);
    EXPECT_TRUE(outra.lines.isEmpty()) << outra.lines.join("\n").toStdString();
    EXPECT_EQ(count(velho, "SELECT COUNT(*) FROM FORMA_PAGTO WHERE DESCRICAO = 'DINHEIRO'"), 0);
    EXPECT_EQ(outra.record, r.record);
}

// A build delivers lists with their items (keys from a generator). In
// the user's file the generator has given some of those item keys to the
// user's own items: the delivered items take new keys, the user's stay.
TEST_F(Upgrade, ChildRowsWhoseKeysTheUserTookTakeNewKeysOfTheirGenerator)
{
    const QString dados = copiaDados(dir.filePath("novos"));
    escreve(dados + "/LISTAS.csv", "LIS_COD__,LIS_DES__,LIS_MOD__\n0,LISTA PADRÃO ADULTO,A\n-1,LISTA PADRÃO PEDIÁTRICA,P\n");
    escreve(dados + "/LISTAS_ITENS.csv",
            "ITE_COD__,ITE_LIS__,ITE_ITE__,ITE_EXC__,ITE_DES__,ITE_MOD__\n"
            "1,0,1,0,0,A\n2,0,2,0,0,A\n3,-1,11,0,0,P\n4,-1,12,1,0,P\n");
    const QString novo = dir.filePath("ENTREGUE.FDB");
    constroi(novo, le(testsupport::sourceDir() + "/db/schema.sql"), dados);
    db::Database entregue;
    entregue.open(novo);

    testsupport::TempDatabase copia; // this build's file, as an earlier build left it: no lists
    auto usuario = copia.connect();
    exec(*usuario, "DELETE FROM LISTAS");
    usuario->executeImmediate("SET GENERATOR GEN_LISTAS_ITENS_ID TO 0");
    exec(*usuario, "INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (1, 'MINHA LISTA', 'A')");
    exec(*usuario, "INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_MOD__) VALUES (1, 5, 'A')");
    exec(*usuario, "INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_MOD__) VALUES (1, 6, 'A')");
    ASSERT_EQ(count(*usuario, "SELECT MAX(ITE_COD__) FROM LISTAS_ITENS"), 2);

    const dbbuild::UpgradeResult r = dbbuild::upgradeDatabase(entregue, *usuario);
    EXPECT_EQ(r.rowsLeftOut, 0);
    EXPECT_EQ(count(*usuario, "SELECT COUNT(*) FROM LISTAS"), 3);
    EXPECT_EQ(count(*usuario, "SELECT COUNT(*) FROM LISTAS_ITENS WHERE ITE_LIS__ = 1"), 2); // the user's
    EXPECT_EQ(count(*usuario, "SELECT COUNT(*) FROM LISTAS_ITENS WHERE ITE_LIS__ = 0"), 2);
    EXPECT_EQ(count(*usuario, "SELECT COUNT(*) FROM LISTAS_ITENS WHERE ITE_LIS__ = -1"), 2);
    EXPECT_EQ(count(*usuario, "SELECT COUNT(*) FROM LISTAS_ITENS WHERE ITE_LIS__ = -1 AND ITE_ITE__ = 12 AND ITE_EXC__ = 1"), 1);
    // A new item of the user never takes a delivered key.
    exec(*usuario, "INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_MOD__) VALUES (1, 7, 'A')");
    EXPECT_EQ(count(*usuario, "SELECT COUNT(*) FROM LISTAS_ITENS"), 7);

    // Run again without a record (another installation of the same file):
    // the items given new keys are found as they are, nothing doubles.
    const dbbuild::UpgradeResult again = dbbuild::upgradeDatabase(entregue, *usuario);
    EXPECT_EQ(again.rowsAdded, 0) << again.lines.join("\n").toStdString();
    EXPECT_EQ(count(*usuario, "SELECT COUNT(*) FROM LISTAS_ITENS"), 7);
}

// Two lists of the same name in a file of an earlier build: the constraint
// is not created and both lists stay; once the user renamed one, the next
// installation creates it.
TEST_F(Upgrade, RepeatedListNamesKeepTheFileWithoutTheUniqueConstraint)
{
    const QString antigo = dir.filePath("DADOS.FDB");
    constroi(antigo, schemaSemNomesUnicos(), dadosAntigos(dir.filePath("antigos")));
    testsupport::TempDatabase copiaEntregue;
    auto entregue = copiaEntregue.connect();
    db::Database velho;
    velho.open(antigo);
    exec(velho, "INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (1, 'DIETA', 'A')");
    exec(velho, "INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (2, 'DIETA', 'A')");

    const dbbuild::UpgradeResult r = dbbuild::upgradeDatabase(*entregue, velho);
    EXPECT_EQ(r.constraintsAdded, 0);
    EXPECT_TRUE(r.lines.contains("LISTAS: restrição UQ_LISTAS_DES não criada: 1 valor(es) repetido(s) em LIS_DES__"))
        << r.lines.join("\n").toStdString();
    EXPECT_EQ(count(velho, "SELECT COUNT(*) FROM LISTAS WHERE LIS_DES__ = 'DIETA'"), 2);
    EXPECT_EQ(count(velho, "SELECT COUNT(*) FROM LISTAS"), 4); // the delivered rows are in all the same

    exec(velho, "UPDATE LISTAS SET LIS_DES__ = 'DIETA 2' WHERE LIS_COD__ = 2");
    const dbbuild::UpgradeResult depois = dbbuild::upgradeDatabase(*entregue, velho, r.record);
    EXPECT_EQ(depois.constraintsAdded, 1) << depois.lines.join("\n").toStdString();
    EXPECT_EQ(depois.rowsAdded, 0);
    EXPECT_EQ(count(velho, "SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'UQ_LISTAS_DES'"), 1);
}

// An index that an earlier build delivered with other columns under the
// same name (the payment index on the date alone, before the financial
// search walked it in date and form order) is made again as delivered; when
// the user's rows refuse the new definition, the earlier index stays.
TEST_F(Upgrade, AnIndexOfAnEarlierDefinitionIsMadeAgainAsDelivered)
{
    struct Caso {
        const char* nome;
        const char* entregue; // the delivered definition; empty: this build's own
        const char* linha;
        QStringList colunasDepois;
    };
    const Caso casos[] = {
        {"this build's index", "", "CONSULTAS: índice IX_CONSULTAS_PAGAMENTO refeito (CON_DAT_B, CON_FOR_P)",
         {"CON_DAT_B", "CON_FOR_P"}},
        {"a unique index the user's payments repeat",
         "CREATE UNIQUE INDEX IX_CONSULTAS_PAGAMENTO ON CONSULTAS (CON_DAT_B, CON_FOR_P)",
         "CONSULTAS: índice IX_CONSULTAS_PAGAMENTO não refeito", {"CON_DAT_B"}},
    };
    const auto colunas = [](db::Database& d) {
        db::Transaction tr(d, db::TransactionParams::readOnlyCommitted());
        db::Query q(tr, "SELECT TRIM(RDB$FIELD_NAME) AS C FROM RDB$INDEX_SEGMENTS "
                        "WHERE RDB$INDEX_NAME = 'IX_CONSULTAS_PAGAMENTO' ORDER BY RDB$FIELD_POSITION");
        QStringList out;
        for (q.open(); !q.eof(); q.next())
            out << q["C"].asString();
        return out;
    };
    for (const Caso& c : casos) {
        testsupport::TempDatabase copiaEntregue;
        auto entregue = copiaEntregue.connect();
        if (*c.entregue) {
            entregue->executeImmediate("DROP INDEX IX_CONSULTAS_PAGAMENTO");
            entregue->executeImmediate(c.entregue);
        }
        ASSERT_EQ(colunas(*entregue), QStringList({"CON_DAT_B", "CON_FOR_P"})) << c.nome;
        // The user's file of the earlier build, with two payments of one
        // day and form.
        testsupport::TempDatabase copiaUsuario;
        auto usuario = copiaUsuario.connect();
        usuario->executeImmediate("DROP INDEX IX_CONSULTAS_PAGAMENTO");
        usuario->executeImmediate("CREATE INDEX IX_CONSULTAS_PAGAMENTO ON CONSULTAS (CON_DAT_B)");
        exec(*usuario, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__) VALUES (1, 'ANA', 'FEMININO')");
        for (int k : {1, 2})
            exec(*usuario, "INSERT INTO CONSULTAS (CON_COD__, CON_PAC__, CON_DAT__, CON_DAT_B, CON_VAL__, CON_FOR_P) "
                           "VALUES (:K, 1, '2014-03-01', '2014-03-01', 100, 'DINHEIRO')", {{"K", k}});

        const dbbuild::UpgradeResult r = dbbuild::upgradeDatabase(*entregue, *usuario);
        const QString linhas = r.lines.join("\n");
        EXPECT_TRUE(linhas.contains(QString::fromUtf8(c.linha))) << c.nome << "\n" << linhas.toStdString();
        EXPECT_EQ(colunas(*usuario), c.colunasDepois) << c.nome;
        EXPECT_EQ(count(*usuario, "SELECT COUNT(*) FROM CONSULTAS WHERE CON_DAT_B = '2014-03-01'"), 2) << c.nome;
        // The next start finds it as delivered, or tries again.
        const dbbuild::UpgradeResult outra = dbbuild::upgradeDatabase(*entregue, *usuario, r.record);
        EXPECT_EQ(outra.lines.join("\n").contains("IX_CONSULTAS_PAGAMENTO"), *c.entregue != '\0')
            << c.nome << "\n" << outra.lines.join("\n").toStdString();
        EXPECT_EQ(colunas(*usuario), c.colunasDepois) << c.nome;
    }
}

// The file of the build before: its commit trigger grew the list's version
// without first marking its transaction as committing a change of the
// list. It is made again as delivered (and only once), and the mark is
// there while that commit runs.
TEST_F(Upgrade, ATriggerOfAnEarlierBodyIsMadeAgainAsDelivered)
{
    testsupport::TempDatabase copiaEntregue;
    auto entregue = copiaEntregue.connect();
    testsupport::TempDatabase copiaUsuario;
    auto usuario = copiaUsuario.connect();
    usuario->executeImmediate("ALTER TRIGGER PACIENTES_VERSAO_COMMIT AS DECLARE VARIABLE V BIGINT; BEGIN "
                              "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'SELKO_PACIENTES_VERSAO') IS NOT NULL) THEN "
                              "V = GEN_ID(GEN_PACIENTES_VERSAO, 1); END");
    const QString fonte = "SELECT RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'PACIENTES_VERSAO_COMMIT'";
    const QString tipo = "SELECT RDB$TRIGGER_TYPE || '|' || RDB$TRIGGER_SEQUENCE || '|' || COALESCE(RDB$TRIGGER_INACTIVE, 0) "
                         "FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'PACIENTES_VERSAO_COMMIT'";
    ASSERT_NE(scalar(*usuario, fonte).toString().trimmed(), scalar(*entregue, fonte).toString().trimmed());

    const dbbuild::UpgradeResult r = dbbuild::upgradeDatabase(*entregue, *usuario);
    EXPECT_TRUE(r.lines.contains("gatilho PACIENTES_VERSAO_COMMIT refeito")) << r.lines.join("\n").toStdString();
    EXPECT_EQ(scalar(*usuario, fonte).toString().trimmed(), scalar(*entregue, fonte).toString().trimmed());
    EXPECT_EQ(scalar(*usuario, tipo).toString(), scalar(*entregue, tipo).toString());
    // No other trigger differed.
    EXPECT_EQ(r.lines.filter("gatilho").size(), 1) << r.lines.join("\n").toStdString();
    const dbbuild::UpgradeResult outra = dbbuild::upgradeDatabase(*entregue, *usuario, r.record);
    EXPECT_TRUE(outra.lines.filter("gatilho").isEmpty()) << outra.lines.join("\n").toStdString();

    // The commit of a new patient marks its transaction (its number) before
    // the version grows; a commit of nothing of the list leaves no mark.
    usuario->executeImmediate("CREATE TABLE MARCAS (M VARCHAR(40))");
    usuario->executeImmediate("CREATE TRIGGER GUARDA_MARCA ACTIVE ON TRANSACTION COMMIT POSITION 1 AS BEGIN "
                              "IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'GEN_PACIENTES_VERSAO') IS NOT NULL) THEN "
                              "INSERT INTO MARCAS (M) VALUES (RDB$GET_CONTEXT('USER_TRANSACTION', 'GEN_PACIENTES_VERSAO')); END");
    db::Transaction tr(*usuario);
    db::Query::execute(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__) VALUES (1, 'ANA', 'FEMININO')");
    const qint64 numero = db::Query::scalar(tr, "SELECT CURRENT_TRANSACTION FROM RDB$DATABASE").toLongLong();
    tr.commit();
    exec(*usuario, "UPDATE PACIENTES SET PAC_SEX__ = 'MASCULINO' WHERE PAC_COD__ = 1");
    EXPECT_EQ(scalar(*usuario, "SELECT LIST(M) FROM MARCAS").toString(), QString::number(numero));
}

// The installation step as selko-instalar runs it.
TEST_F(Upgrade, TheInstallationStepUpgradesAndRecordsWhatItFound)
{
    // The step attaches the delivered file too, which rewrites its header page:
    // it gets a copy, so the build's file stays byte for byte what other tests expect.
    testsupport::TempDatabase entregue;
    testsupport::TempDatabase copia;
    {
        auto d = copia.connect();
        exec(*d, "DELETE FROM REFERENCIAS_ITENS");
        exec(*d, "DELETE FROM REFERENCIAS");
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    p.setProcessEnvironment(env);
    p.start(testsupport::binaryDir() + "/bin/selko-instalar",
            {"--entregue", entregue.path(), copia.path()});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(saida.contains("REFERENCIAS: 16 linha(s) adicionada(s)")) << saida.toStdString();
    EXPECT_TRUE(saida.contains("REFERENCIAS_ITENS: 128 linha(s) adicionada(s)")) << saida.toStdString();
    auto d = copia.connect();
    EXPECT_EQ(count(*d, "SELECT COUNT(*) FROM REFERENCIAS"), 16);
    EXPECT_EQ(count(*d, "SELECT COUNT(*) FROM REFERENCIAS_ITENS"), 128);
    QFile ini(dir.filePath("config/Selko/instalacao.ini"));
    ASSERT_TRUE(ini.exists());
    EXPECT_EQ(ini.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // A file it cannot open: a message, exit code 3, Selko may still start.
    p.start(testsupport::binaryDir() + "/bin/selko-instalar",
            {"--entregue", entregue.path(), dir.filePath("NAO_EXISTE.FDB")});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 3);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("não foi atualizado"));
}

// Every delivered table that has a generator of its own (GEN_<TABLE>_ID):
// after the installation step, in a file of an earlier build that had none of
// its rows and a generator still at 0, the generator stands at or above the
// highest key the step added, and a row inserted the way the program inserts
// it (the key from the generator, or from the table's trigger) commits.
TEST_F(Upgrade, AfterTheInstallationStepEveryGeneratorIsPastItsTablesKeys)
{
    testsupport::TempDatabase entregue;
    testsupport::TempDatabase copia;
    // The delivered tables with a generator and their key column.
    struct Tabela {
        QString nome, chave;
    };
    QList<Tabela> tabelas;
    {
        auto d = entregue.connect();
        db::Transaction tr(*d, db::TransactionParams::readOnlyCommitted());
        db::Query q(tr, "SELECT TRIM(R.RDB$RELATION_NAME) AS TABELA, TRIM(S.RDB$FIELD_NAME) AS CHAVE "
                        "FROM RDB$RELATIONS R "
                        "JOIN RDB$RELATION_CONSTRAINTS C ON C.RDB$RELATION_NAME = R.RDB$RELATION_NAME "
                        " AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
                        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                        "JOIN RDB$GENERATORS G ON TRIM(G.RDB$GENERATOR_NAME) = 'GEN_' || TRIM(R.RDB$RELATION_NAME) || '_ID' "
                        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");
        q.open();
        for (; !q.eof(); q.next()) {
            const Tabela t{q["TABELA"].asString(), q["CHAVE"].asString()};
            if (t.nome != "CONFIGURACOES" && count(*d, "SELECT COUNT(*) FROM " + t.nome) > 0)
                tabelas.append(t);
        }
    }
    QStringList nomes;
    for (const Tabela& t : tabelas)
        nomes << t.nome;
    // Every delivered table whose rows the program adds to from a generator.
    ASSERT_EQ(nomes, QStringList({"LISTAS", "LISTAS_ITENS"}));
    {
        // The earlier build: none of those rows, every generator at 0.
        auto d = copia.connect();
        for (auto it = tabelas.crbegin(); it != tabelas.crend(); ++it)
            exec(*d, "DELETE FROM " + it->nome);
        for (const Tabela& t : tabelas)
            d->executeImmediate("SET GENERATOR GEN_" + t.nome + "_ID TO 0");
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    p.setProcessEnvironment(env);
    p.start(testsupport::binaryDir() + "/bin/selko-instalar", {"--entregue", entregue.path(), copia.path()});
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();

    for (const QString& arquivo : {entregue.path(), copia.path()}) {
        db::Database d;
        d.open(arquivo);
        for (const Tabela& t : tabelas) {
            const qint64 maior = scalar(d, "SELECT MAX(" + t.chave + ") FROM " + t.nome).toLongLong();
            const qint64 gerador = scalar(d, "SELECT GEN_ID(GEN_" + t.nome + "_ID, 0) FROM RDB$DATABASE").toLongLong();
            EXPECT_GE(gerador, maior) << arquivo.toStdString() << ": " << t.nome.toStdString();
        }
        // A saved list takes its key from the generator before its insert;
        // its items take theirs from the table's trigger.
        const auto insere = [&d] {
            db::Transaction tr(d);
            const QVariant lista = db::Query::scalar(tr, "SELECT GEN_ID(GEN_LISTAS_ID, 1) FROM RDB$DATABASE");
            db::Query::execute(tr, "INSERT INTO LISTAS (LIS_COD__, LIS_DES__, LIS_MOD__) VALUES (:K, 'LISTA NOVA', 'A')",
                               {{"K", lista}});
            for (int item : {1, 2, 3})
                db::Query::execute(tr, "INSERT INTO LISTAS_ITENS (ITE_LIS__, ITE_ITE__, ITE_MOD__) VALUES (:L, :I, 'A')",
                                   {{"L", lista}, {"I", item}});
            tr.commit();
        };
        EXPECT_NO_THROW(insere()) << arquivo.toStdString();
    }
}

// The installation step of Selko's own start: the first start copies the
// delivered file for the user (readable by him alone) and records it as the
// connection; later starts never replace the user's file nor a connection
// he set.
TEST_F(Upgrade, TheFirstStartInstallsTheDeliveredFileAndLaterStartsKeepTheUsersOwn)
{
    testsupport::TempDatabase entregue;
    QTemporaryDir casa;
    const QString chave = QStringLiteral("SOFTWARE\\Selko\\Selko10");
    settings::writeString(chave, true, "CaminhoBD", "");
    const QString destino = casa.filePath("dados/Selko/DADOS.FDB");

    dbbuild::ResultadoInstalacao r = dbbuild::instalaBanco(entregue.path(), destino, true);
    EXPECT_EQ(r.resultado, dbbuild::Instalacao::Feita) << r.erro.toStdString();
    EXPECT_TRUE(r.linhas.contains("Banco de dados instalado em " + destino)) << r.linhas.join("\n").toStdString();
    ASSERT_TRUE(QFile::exists(destino));
    EXPECT_EQ(QFile(destino).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(settings::readString(chave, "CaminhoBD"), destino);
    EXPECT_TRUE(QDir(casa.filePath("dados/Selko")).entryList({"*.instalando*"}).isEmpty());
    {
        db::Database d;
        d.open(destino);
        exec(d, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__) VALUES (501, 'PACIENTE DO USUARIO')");
    }

    settings::writeString(chave, true, "CaminhoBD", "consultorio:/var/lib/selko/DADOS.FDB");
    r = dbbuild::instalaBanco(entregue.path(), destino, true);
    EXPECT_EQ(r.resultado, dbbuild::Instalacao::Feita) << r.erro.toStdString();
    EXPECT_FALSE(r.linhas.join("\n").contains("instalado em"));
    EXPECT_EQ(settings::readString(chave, "CaminhoBD"), "consultorio:/var/lib/selko/DADOS.FDB");
    db::Database d;
    d.open(destino);
    EXPECT_EQ(count(d, "SELECT COUNT(*) FROM PACIENTES WHERE PAC_COD__ = 501"), 1);
}
