/*
 * Brings an existing database up to a delivered one while keeping the user's rows. It widens
 * VARCHAR columns, adds missing indexes, generators and triggers, copies the delivered rows the
 * file lacks, and then adds missing unique constraints. Each delivered table with rows is summed
 * up by a SHA-1 digest of those rows. upgradeDatabase returns the digests as a record, and a table
 * whose digest equals the previous record's gets no row pass. Rows go in parent-first order, and a
 * key that clashes with a user's row gets a new value from the table's generator when that is
 * allowed.
 */
#include "Upgrade.h"

#include "platform/db/Catalog.h"
#include "platform/db/Database.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace dbbuild {

namespace {

// The settings row belongs to the user from the first start on.
const QString TabelaConfiguracoes = QStringLiteral("CONFIGURACOES");
// The type code the catalog gives for VARCHAR. alargaColunas widens a column only when it has this
// code in both files.
const int TipoVarchar = 37;
// Joins the parts of a key in textoChave. Because it is a control character and not a printable
// one, ('a','b c') and ('a b','c') give different texts.
const QChar Separador(0x1f);

// One column as read from the catalog. blob is set for type 261, and numerica for a negative
// scale, which valor then binds as text.
struct Coluna {
    QString nome;
    int tipo = 0;
    int tamanho = 0;
    QString conjunto; // character set
    QString colacao;  // collation, empty for the character set's default
    // Computed columns hold no data of their own, so they are never read from the delivered file
    // or inserted.
    bool calculada = false;
    bool blob = false;
    bool numerica = false;
};

// colunas and colunasPai are paired by position: colunas[i] refers to colunasPai[i].
struct ChaveEstrangeira {
    QString pai;
    QStringList colunas;     // in this table
    QStringList colunasPai;  // in the parent
};

// A table's shape as descreve reads it. The same struct describes a table of the delivered file
// and one of the existing file.
struct Tabela {
    QString nome;
    QList<Coluna> colunas;   // stored columns, in their order
    QStringList chave;       // primary key columns (empty: none)
    QList<ChaveEstrangeira> estrangeiras;
    bool temGerador = false; // GEN_<TABLE>_ID
};

// Quotes a name for SQL and doubles any double quote inside it, so A"B becomes "A""B". A quoted
// name matches the stored name exactly, case included.
QString aspas(const QString& nome)
{
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString gerador(const QString& tabela) { return QStringLiteral("GEN_") + tabela + QStringLiteral("_ID"); }

// User tables only: system tables (a nonzero flag) and views (with view BLR) are left out. The
// names come sorted, which is the order emOrdemDeDependencia falls back to.
QStringList tabelas(db::Transaction& tr)
{
    db::Query q(tr, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS NOME FROM RDB$RELATIONS "
                                   "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q[QStringLiteral("NOME")].asString();
    return out;
}

// Reads the columns, primary key and foreign keys, and whether the table's GEN_<TABLE>_ID
// generator exists, all within the caller's transaction.
Tabela descreve(db::Transaction& tr, const QString& nome)
{
    Tabela t;
    t.nome = nome;
    for (const db::catalog::Column& c : db::catalog::columns(tr, nome)) {
        Coluna col;
        col.nome = c.name;
        col.tipo = c.type;
        col.tamanho = c.length;
        col.conjunto = c.characterSet;
        col.colacao = c.collation;
        col.calculada = c.computed;
        col.blob = col.tipo == 261;
        col.numerica = c.scale < 0;
        t.colunas << col;
    }
    t.chave = db::catalog::primaryKey(tr, nome);
    // One row per column of each foreign key. A parent column is matched by its position in the
    // parent's index, and the rows come grouped by constraint name, then by position.
    db::Query f(tr, QStringLiteral(
        "SELECT TRIM(C.RDB$CONSTRAINT_NAME) AS RESTRICAO, TRIM(S.RDB$FIELD_NAME) AS COLUNA, "
        "TRIM(P.RDB$RELATION_NAME) AS PAI, TRIM(PS.RDB$FIELD_NAME) AS COLUNA_PAI "
        "FROM RDB$RELATION_CONSTRAINTS C "
        "JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME "
        "JOIN RDB$RELATION_CONSTRAINTS P ON P.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
        "JOIN RDB$INDEX_SEGMENTS PS ON PS.RDB$INDEX_NAME = P.RDB$INDEX_NAME "
        "AND PS.RDB$FIELD_POSITION = S.RDB$FIELD_POSITION "
        "WHERE C.RDB$RELATION_NAME = CAST(:TABELA AS VARCHAR(63)) AND C.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
        "ORDER BY 1, S.RDB$FIELD_POSITION"));
    f.setParam(QStringLiteral("TABELA"), nome);
    f.open();
    QString restricao;
    // A new constraint name starts a new ChaveEstrangeira, and each further row with that name
    // adds its next column pair. For K on (A,B) referring to P(X,Y), the rows K/A/X and K/B/Y give
    // colunas [A,B] and colunasPai [X,Y].
    for (f.first(); !f.eof(); f.next()) {
        if (f[QStringLiteral("RESTRICAO")].asString() != restricao) {
            restricao = f[QStringLiteral("RESTRICAO")].asString();
            t.estrangeiras << ChaveEstrangeira{f[QStringLiteral("PAI")].asString(), {}, {}};
        }
        t.estrangeiras.last().colunas << f[QStringLiteral("COLUNA")].asString();
        t.estrangeiras.last().colunasPai << f[QStringLiteral("COLUNA_PAI")].asString();
    }
    t.temGerador = db::catalog::hasGenerator(tr, gerador(nome));
    return t;
}

// Linear search by exact name that returns null when the table has no such column. The pointer is
// valid only while t lives.
const Coluna* coluna(const Tabela& t, const QString& nome)
{
    for (const Coluna& c : t.colunas)
        if (c.nome == nome)
            return &c;
    return nullptr;
}

// The value as the insert binds it: numbers with a scale as their exact text.
QVariant valor(const db::Field& f, const Coluna& c)
{
    // A null comes back as an empty QVariant, so the insert binds NULL and textoChave writes its
    // null marker.
    if (f.isNull())
        return {};
    if (c.numerica)
        return f.asString();
    return f.value();
}

// Builds the text that identifies a key in the sets and maps of upgradeDatabase. A null part
// becomes a marker led by a control character, so it differs from the text 'null'.
QString textoChave(const QList<QVariant>& valores)
{
    QStringList partes;
    for (const QVariant& v : valores)
        partes << (v.isNull() ? QStringLiteral("\x01null") : v.toString());
    return partes.join(Separador);
}

// The parents before the tables that refer to them.
QStringList emOrdemDeDependencia(const QList<Tabela>& entregues)
{
    // Each pass moves out the first remaining table whose delivered parents are all placed. A
    // reference to the table itself or to a parent that is not delivered does not hold it back.
    // With [ITENS, LISTAS], where ITENS refers to LISTAS, the first pass takes LISTAS and the
    // second takes ITENS.
    QStringList feitas;
    QList<Tabela> faltam = entregues;
    while (!faltam.isEmpty()) {
        bool andou = false;
        for (int i = 0; i < faltam.size(); ++i) {
            bool pronta = true;
            for (const ChaveEstrangeira& fk : faltam[i].estrangeiras) {
                const bool paiEntregue = std::any_of(entregues.begin(), entregues.end(),
                                                     [&](const Tabela& t) { return t.nome == fk.pai; });
                if (paiEntregue && fk.pai != faltam[i].nome && !feitas.contains(fk.pai))
                    pronta = false;
            }
            if (pronta) {
                feitas << faltam.takeAt(i).nome;
                andou = true;
                break;
            }
        }
        if (!andou) // a cycle: the rest in name order
            for (const Tabela& t : faltam)
                feitas << t.nome;
        // faltam still holds those tables, so without this break the while loop would never end.
        if (!andou)
            break;
    }
    return feitas;
}

// A delivered table with its rows and its digest. The digest is the value the upgrade record keeps
// for the table.
struct Entregue {
    Tabela tabela;
    QList<QList<QVariant>> linhas; // values in the order of tabela.colunas (stored ones)
    QString resumo;
};

// The delivered tables with their rows and digests.
QList<Entregue> leEntregues(db::Database& delivered)
{
    db::Transaction tr(delivered, db::TransactionParams::readOnlyCommitted());
    QList<Tabela> descritas;
    for (const QString& nome : tabelas(tr)) {
        // The settings table and tables with no rows are skipped, so they get no digest and no
        // entry in the record.
        if (nome == TabelaConfiguracoes)
            continue;
        if (db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM ") + aspas(nome)).toInt() == 0)
            continue;
        Tabela t = descreve(tr, nome);
        // Computed columns are dropped before the read, so the rows, the digest and the insert all
        // use stored columns by the same index.
        t.colunas.erase(std::remove_if(t.colunas.begin(), t.colunas.end(), [](const Coluna& c) { return c.calculada; }),
                        t.colunas.end());
        descritas << t;
    }
    QList<Entregue> out;
    for (const QString& nome : emOrdemDeDependencia(descritas)) {
        Entregue e;
        e.tabela = *std::find_if(descritas.begin(), descritas.end(), [&](const Tabela& t) { return t.nome == nome; });
        QStringList cols;
        for (const Coluna& c : e.tabela.colunas)
            cols << aspas(c.nome);
        QStringList ordem;
        for (const QString& k : e.tabela.chave)
            ordem << aspas(k);
        // Sorted by the primary key so that the rows, and with them the digest, come in key order.
        // A table with no key gets no ORDER BY.
        db::Query q(tr, QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                            + aspas(nome) + (ordem.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + ordem.join(QStringLiteral(", "))));
        q.open();
        QCryptographicHash resumo(QCryptographicHash::Sha1);
        for (q.first(); !q.eof(); q.next()) {
            QList<QVariant> linha;
            for (int i = 0; i < e.tabela.colunas.size(); ++i) {
                const QVariant v = valor(q.field(i), e.tabela.colunas[i]);
                linha << v;
                resumo.addData(e.tabela.colunas[i].nome.toUtf8());
                // Each value adds its column name, its value (raw bytes for a byte array, a 0x01
                // byte for null) and a 0x1f byte. A change to a name, a value or the split between
                // two values therefore changes the digest.
                resumo.addData(v.isNull() ? QByteArray("\x01") : (v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8()));
                resumo.addData(QByteArray(1, '\x1f'));
            }
            e.linhas << linha;
        }
        e.resumo = QString::fromLatin1(resumo.result().toHex());
        out << e;
    }
    return out;
}

// Widens a VARCHAR column whose delivered length is larger. Tables and columns found in only one
// file are left alone, and a column is never narrowed. The file's character set and collation are
// kept: VARCHAR(40) delivered as VARCHAR(60) becomes VARCHAR(60) in the file's set. An ALTER that
// fails is not caught here, so the error leaves upgradeDatabase before any row is copied.
int alargaColunas(db::Database& delivered, db::Database& existing, QStringList& linhas)
{
    QList<QPair<Tabela, Tabela>> pares;
    {
        db::Transaction trE(delivered, db::TransactionParams::readOnlyCommitted());
        db::Transaction trX(existing, db::TransactionParams::readOnlyCommitted());
        const QStringList existentes = tabelas(trX);
        for (const QString& nome : tabelas(trE))
            if (existentes.contains(nome))
                pares << qMakePair(descreve(trE, nome), descreve(trX, nome));
    }
    int n = 0;
    for (const auto& [entregue, existente] : pares) {
        for (const Coluna& nova : entregue.colunas) {
            const Coluna* velha = coluna(existente, nova.nome);
            if (!velha || nova.calculada || velha->calculada || nova.tipo != TipoVarchar || velha->tipo != TipoVarchar
                || nova.tamanho <= velha->tamanho)
                continue;
            QString tipo = QStringLiteral("VARCHAR(%1)").arg(nova.tamanho);
            if (!velha->conjunto.isEmpty())
                tipo += QStringLiteral(" CHARACTER SET ") + velha->conjunto;
            if (!velha->colacao.isEmpty())
                tipo += QStringLiteral(" COLLATE ") + velha->colacao;
            existing.executeImmediate(QStringLiteral("ALTER TABLE ") + aspas(entregue.nome) + QStringLiteral(" ALTER ")
                                      + aspas(nova.nome) + QStringLiteral(" TYPE ") + tipo);
            linhas << QStringLiteral("%1.%2: de %3 para %4 caracteres")
                          .arg(entregue.nome, nova.nome).arg(velha->tamanho).arg(nova.tamanho);
            ++n;
        }
    }
    return n;
}

// The unique constraints of the delivered structure, table -> name -> columns.
QMap<QString, QMap<QString, QStringList>> unicas(db::Transaction& tr)
{
    // One row per column of each UNIQUE constraint, ordered so that each list keeps its columns in
    // key order, and keyed by table and then by constraint name.
    db::Query q(tr, QStringLiteral(
        "SELECT TRIM(C.RDB$RELATION_NAME) AS TABELA, TRIM(C.RDB$CONSTRAINT_NAME) AS NOME, TRIM(S.RDB$FIELD_NAME) AS COLUNA "
        "FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
        "WHERE C.RDB$CONSTRAINT_TYPE = 'UNIQUE' ORDER BY 1, 2, S.RDB$FIELD_POSITION"));
    q.open();
    QMap<QString, QMap<QString, QStringList>> out;
    for (q.first(); !q.eof(); q.next())
        out[q[QStringLiteral("TABELA")].asString()][q[QStringLiteral("NOME")].asString()] << q[QStringLiteral("COLUNA")].asString();
    return out;
}

// A unique constraint the file lacks is added when its rows allow it (the
// delivered rows are in by then). When they do not, the rows stay as the
// user has them and the line says which values repeat: the program still
// refuses a repeated value itself, only two workstations at the same
// moment are not stopped.
int acrescentaUnicas(db::Database& delivered, db::Database& existing, QStringList& linhas)
{
    // A delivered constraint counts as present when the file has one of the same name or one with
    // the same columns in the same order. It is tried only when the file's table has all of its
    // columns.
    QMap<QString, QMap<QString, QStringList>> faltam;
    {
        db::Transaction trE(delivered, db::TransactionParams::readOnlyCommitted());
        db::Transaction trX(existing, db::TransactionParams::readOnlyCommitted());
        const QStringList existentes = tabelas(trX);
        const auto jaTem = unicas(trX);
        const auto entregues = unicas(trE);
        for (auto t = entregues.begin(); t != entregues.end(); ++t) {
            if (!existentes.contains(t.key()))
                continue;
            const Tabela alvo = descreve(trX, t.key());
            for (auto u = t.value().begin(); u != t.value().end(); ++u) {
                if (jaTem.value(t.key()).contains(u.key()) || jaTem.value(t.key()).values().contains(u.value()))
                    continue;
                if (std::all_of(u.value().begin(), u.value().end(), [&](const QString& c) { return coluna(alvo, c) != nullptr; }))
                    faltam[t.key()].insert(u.key(), u.value());
            }
        }
    }
    int n = 0;
    for (auto t = faltam.begin(); t != faltam.end(); ++t) {
        for (auto u = t.value().begin(); u != t.value().end(); ++u) {
            QStringList cols, naoNulas;
            for (const QString& c : u.value()) {
                cols << aspas(c);
                naoNulas << aspas(c) + QStringLiteral(" IS NOT NULL");
            }
            const QString lista = cols.join(QStringLiteral(", "));
            // Counts the groups of equal values that occur more than once, leaving out rows with a
            // null in these columns. Two rows (7,'A') and one row (8,'B') give 1.
            int repetidos = 0;
            {
                db::Transaction tr(existing, db::TransactionParams::readOnlyCommitted());
                repetidos = db::Query::scalar(tr, QStringLiteral("SELECT COUNT(*) FROM (SELECT ") + lista + QStringLiteral(" FROM ")
                                                      + aspas(t.key()) + QStringLiteral(" WHERE ") + naoNulas.join(QStringLiteral(" AND "))
                                                      + QStringLiteral(" GROUP BY ") + lista + QStringLiteral(" HAVING COUNT(*) > 1)"))
                                .toInt();
            }
            // The constraint is skipped with a line, not an error, and the others are still tried.
            // Nothing records the skip, so the next run counts the repeats again.
            if (repetidos > 0) {
                linhas << QStringLiteral("%1: restrição %2 não criada: %3 valor(es) repetido(s) em %4")
                              .arg(t.key(), u.key())
                              .arg(repetidos)
                              .arg(u.value().join(QStringLiteral(", ")));
                continue;
            }
            try {
                existing.executeImmediate(QStringLiteral("ALTER TABLE ") + aspas(t.key()) + QStringLiteral(" ADD CONSTRAINT ")
                                          + aspas(u.key()) + QStringLiteral(" UNIQUE (") + lista + QStringLiteral(")"));
            } catch (const db::Error& e) {
                // The table in use at another workstation, say: the rows are
                // in already; the next installation tries again.
                linhas << QStringLiteral("%1: restrição %2 não criada: %3").arg(t.key(), u.key(), e.message());
                continue;
            }
            linhas << QStringLiteral("%1: restrição %2 criada (%3 sem repetição)").arg(t.key(), u.key(), u.value().join(QStringLiteral(", ")));
            ++n;
        }
    }
    return n;
}

// An index as two files compare it: table, uniqueness, direction and columns in order. The name is
// what matches one file's index to the other's.
struct Indice {
    QString nome, tabela;
    bool unico = false, descendente = false;
    QStringList colunas;
};

// The indexes of a file that stand for no key or reference (those come with
// their constraints), with their columns in order.
QList<Indice> indices(db::Database& banco)
{
    // Indexes on an expression are also left out. The segment query is prepared once and reopened
    // with the name of each index.
    db::Transaction tr(banco, db::TransactionParams::readOnlyCommitted());
    db::Query q(tr, QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME) AS NOME, TRIM(I.RDB$RELATION_NAME) AS TABELA, "
                                   "COALESCE(I.RDB$UNIQUE_FLAG, 0) AS UNICO, COALESCE(I.RDB$INDEX_TYPE, 0) AS DESCENDENTE "
                                   "FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND I.RDB$EXPRESSION_BLR IS NULL "
                                   "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
                                   "ORDER BY 1"));
    db::Query seg(tr, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) AS COLUNA FROM RDB$INDEX_SEGMENTS "
                                     "WHERE RDB$INDEX_NAME = :NOME ORDER BY RDB$FIELD_POSITION"));
    QList<Indice> out;
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        Indice i{q[QStringLiteral("NOME")].asString(), q[QStringLiteral("TABELA")].asString(),
                 q[QStringLiteral("UNICO")].asInteger() == 1, q[QStringLiteral("DESCENDENTE")].asInteger() == 1, {}};
        seg.setParam(QStringLiteral("NOME"), i.nome);
        seg.open();
        for (seg.first(); !seg.eof(); seg.next())
            i.colunas << seg[QStringLiteral("COLUNA")].asString();
        out << i;
    }
    return out;
}

// The name is not compared, because the caller has already matched the two by name.
bool mesmaDefinicao(const Indice& a, const Indice& b)
{
    return a.tabela == b.tabela && a.unico == b.unico && a.descendente == b.descendente && a.colunas == b.colunas;
}

// Indexes the delivered structure has and the file lacks (by name), on
// tables and columns the file has. One that the user's rows refuse (a
// unique index over repeated values) is said and left out. An index of
// the delivered structure that the file holds under the same name with
// other columns (an earlier build's) is made again as delivered, the drop
// and the creation in one transaction: when the new one cannot be made
// (the user's rows refuse it, the table is in use at another workstation)
// the earlier one stays and the next start tries again.
int criaIndices(db::Database& delivered, db::Database& existing, QStringList& linhas)
{
    // existentes holds every index name in the file, those of constraints included, so a delivered
    // index whose name a constraint index already uses is not created. doArquivo holds only the
    // plain indexes, which are the only ones that may be made again.
    QSet<QString> existentes;
    QHash<QString, Indice> doArquivo;
    QHash<QString, Tabela> tabelasDoArquivo;
    {
        db::Transaction tr(existing, db::TransactionParams::readOnlyCommitted());
        db::Query q(tr, QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) AS NOME FROM RDB$INDICES"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            existentes.insert(q[QStringLiteral("NOME")].asString());
        for (const QString& t : tabelas(tr))
            tabelasDoArquivo.insert(t, descreve(tr, t));
    }
    for (const Indice& i : indices(existing))
        doArquivo.insert(i.nome, i);
    int n = 0;
    for (const Indice& i : indices(delivered)) {
        if (!tabelasDoArquivo.contains(i.tabela))
            continue;
        // If the file has IX_A on (NOME) and the delivered file has IX_A on (NOME, CIDADE),
        // refazer is true, and IX_A is dropped and made again.
        const bool refazer = doArquivo.contains(i.nome) && !mesmaDefinicao(doArquivo[i.nome], i);
        if (existentes.contains(i.nome) && !refazer)
            continue;
        QStringList cols;
        for (const QString& c : i.colunas)
            if (coluna(tabelasDoArquivo[i.tabela], c))
                cols << aspas(c);
        // An index that needs a column the file lacks is skipped quietly, with no line.
        if (cols.size() != i.colunas.size())
            continue;
        const QString sql = QStringLiteral("CREATE %1%2INDEX %3 ON %4 (%5)")
                                .arg(i.unico ? QStringLiteral("UNIQUE ") : QString(),
                                     i.descendente ? QStringLiteral("DESCENDING ") : QString(), aspas(i.nome),
                                     aspas(i.tabela), cols.join(QStringLiteral(", ")));
        try {
            if (refazer) {
                // A transaction of its own that commits only after both the DROP and the CREATE
                // have run.
                db::Transaction tr(existing);
                db::Query::execute(tr, QStringLiteral("DROP INDEX ") + aspas(i.nome));
                db::Query::execute(tr, sql);
                tr.commit();
                linhas << QStringLiteral("%1: índice %2 refeito (%3)").arg(i.tabela, i.nome, i.colunas.join(QStringLiteral(", ")));
            } else {
                existing.executeImmediate(sql);
                linhas << QStringLiteral("%1: índice %2 criado").arg(i.tabela, i.nome);
            }
            ++n;
        } catch (const db::Error& e) {
            linhas << QStringLiteral("%1: índice %2 não %3 (%4)")
                          .arg(i.tabela, i.nome, refazer ? QStringLiteral("refeito") : QStringLiteral("criado"), e.message());
        }
    }
    return n;
}

// A trigger's timing and events as its CREATE TRIGGER says them, from its
// RDB$TRIGGER_TYPE; empty for a kind this step does not create.
QString momentoDoGatilho(int tipo)
{
    // The database-level kinds have fixed codes. Any other code below 1 or above 127 gives an
    // empty result, and the caller reports the trigger as not recognised.
    switch (tipo) {
    case 8192: return QStringLiteral("ON CONNECT");
    case 8193: return QStringLiteral("ON DISCONNECT");
    case 8194: return QStringLiteral("ON TRANSACTION START");
    case 8195: return QStringLiteral("ON TRANSACTION COMMIT");
    case 8196: return QStringLiteral("ON TRANSACTION ROLLBACK");
    default: break;
    }
    if (tipo < 1 || tipo > 127)
        return {};
    // Up to three events of two bits each, from the second bit; a BEFORE
    // trigger's type is one less than the AFTER trigger's.
    const bool antes = tipo & 1;
    // Type 17 is odd, so it is BEFORE, and the events come from 18. (18>>1)&3 is 1 (INSERT) and
    // (18>>3)&3 is 2 (UPDATE), giving BEFORE INSERT OR UPDATE. Type 2 gives AFTER INSERT.
    const int eventos = tipo + (antes ? 1 : 0);
    static const char* nomes[] = {nullptr, "INSERT", "UPDATE", "DELETE"};
    QStringList lista;
    for (int i = 0; i < 3; ++i)
        if (const int e = (eventos >> (1 + 2 * i)) & 3)
            lista << QString::fromLatin1(nomes[e]);
    if (lista.isEmpty())
        return {};
    return (antes ? QStringLiteral("BEFORE ") : QStringLiteral("AFTER ")) + lista.join(QStringLiteral(" OR "));
}

// Generators and triggers that the delivered structure has and the file
// lacks (by name): the generators first, then the triggers of tables the
// file has and those of the database itself, as the delivered file has them.
// A trigger the file holds under a delivered name with another body (an
// earlier build's) is made again as delivered.
int criaGeradoresEGatilhos(db::Database& delivered, db::Database& existing, QStringList& linhas)
{
    // The file's trigger bodies are trimmed as they are read, as the delivered ones are, so
    // whitespace at the ends alone never causes a trigger to be made again. Every trigger name in
    // the file counts, system ones included.
    QSet<QString> geradores, tabelasDoArquivo;
    QHash<QString, QString> gatilhos; // name -> body
    {
        db::Transaction tr(existing, db::TransactionParams::readOnlyCommitted());
        db::Query g(tr, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) AS NOME FROM RDB$GENERATORS"));
        g.open();
        for (g.first(); !g.eof(); g.next())
            geradores.insert(g[QStringLiteral("NOME")].asString());
        db::Query t(tr, QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) AS NOME, RDB$TRIGGER_SOURCE AS FONTE FROM RDB$TRIGGERS"));
        t.open();
        for (t.first(); !t.eof(); t.next())
            gatilhos.insert(t[QStringLiteral("NOME")].asString(), t[QStringLiteral("FONTE")].asString().trimmed());
        for (const QString& nome : tabelas(tr))
            tabelasDoArquivo.insert(nome);
    }
    struct Gatilho {
        QString nome, tabela, momento, fonte;
        int posicao;
        bool inativo;
        bool refazer; // the file has it with another body
    };
    QStringList novosGeradores;
    QList<Gatilho> novosGatilhos;
    {
        db::Transaction tr(delivered, db::TransactionParams::readOnlyCommitted());
        db::Query g(tr, QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) AS NOME FROM RDB$GENERATORS "
                                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        g.open();
        for (g.first(); !g.eof(); g.next())
            if (!geradores.contains(g[QStringLiteral("NOME")].asString()))
                novosGeradores << g[QStringLiteral("NOME")].asString();
        db::Query t(tr, QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) AS NOME, TRIM(RDB$RELATION_NAME) AS TABELA, "
                                       "RDB$TRIGGER_TYPE AS TIPO, COALESCE(RDB$TRIGGER_SEQUENCE, 0) AS POSICAO, "
                                       "COALESCE(RDB$TRIGGER_INACTIVE, 0) AS INATIVO, RDB$TRIGGER_SOURCE AS FONTE "
                                       "FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"));
        t.open();
        for (t.first(); !t.eof(); t.next()) {
            const QString nome = t[QStringLiteral("NOME")].asString();
            const QString tabela = t[QStringLiteral("TABELA")].asString();
            const QString fonte = t[QStringLiteral("FONTE")].asString().trimmed();
            const bool refazer = gatilhos.contains(nome) && gatilhos.value(nome) != fonte;
            // Skipped when the file has the trigger with the same body, or when it belongs to a
            // table the file lacks. Database-level triggers have an empty table, so the table test
            // never skips them.
            if ((gatilhos.contains(nome) && !refazer) || (!tabela.isEmpty() && !tabelasDoArquivo.contains(tabela)))
                continue;
            const QString momento = momentoDoGatilho(int(t[QStringLiteral("TIPO")].asInt64()));
            if (momento.isEmpty() || fonte.isEmpty()) {
                linhas << QStringLiteral("gatilho %1 não %2 (tipo não reconhecido)")
                              .arg(nome, refazer ? QStringLiteral("refeito") : QStringLiteral("criado"));
                continue;
            }
            novosGatilhos.append({nome, tabela, momento, fonte, t[QStringLiteral("POSICAO")].asInteger(),
                                  t[QStringLiteral("INATIVO")].asInteger() == 1, refazer});
        }
    }
    int n = 0;
    // Generators are made before any trigger, so a new trigger that uses a new generator finds it.
    // Each runs on its own, and a failure only adds a line.
    for (const QString& g : std::as_const(novosGeradores)) {
        try {
            existing.executeImmediate(QStringLiteral("CREATE GENERATOR ") + aspas(g));
            linhas << QStringLiteral("gerador %1 criado").arg(g);
            ++n;
        } catch (const db::Error& e) {
            linhas << QStringLiteral("gerador %1 não criado (%2)").arg(g, e.message());
        }
    }
    for (const Gatilho& g : std::as_const(novosGatilhos)) {
        // An active BEFORE INSERT trigger at position 0 on CLIENTES gives CREATE TRIGGER "T" FOR
        // "CLIENTES" ACTIVE BEFORE INSERT POSITION 0, with its stored source on the next line.
        // CREATE OR ALTER replaces the body the file has.
        const QString sql = QStringLiteral("%1 TRIGGER %2%3 %4 %5 POSITION %6\n%7")
                                .arg(g.refazer ? QStringLiteral("CREATE OR ALTER") : QStringLiteral("CREATE"), aspas(g.nome),
                                     g.tabela.isEmpty() ? QString() : QStringLiteral(" FOR ") + aspas(g.tabela),
                                     g.inativo ? QStringLiteral("INACTIVE") : QStringLiteral("ACTIVE"), g.momento)
                                .arg(g.posicao)
                                .arg(g.fonte);
        const QString feito = g.refazer ? QStringLiteral("refeito") : QStringLiteral("criado");
        try {
            existing.executeImmediate(sql);
            linhas << (g.tabela.isEmpty() ? QStringLiteral("gatilho %1 %2").arg(g.nome, feito)
                                          : QStringLiteral("%1: gatilho %2 %3").arg(g.tabela, g.nome, feito));
            ++n;
        } catch (const db::Error& e) {
            linhas << QStringLiteral("gatilho %1 não %2 (%3)").arg(g.nome, feito, e.message());
        }
    }
    return n;
}

} // namespace

// Reads every delivered row only to build the table-to-digest record, the same record
// upgradeDatabase returns, so a caller can keep it without upgrading anything.
UpgradeRecord deliveredDigests(db::Database& delivered)
{
    UpgradeRecord r;
    for (const Entregue& e : leEntregues(delivered))
        r.insert(e.tabela.nome, e.resumo);
    return r;
}

// The structure steps each use their own transactions and run first. The row inserts of all tables
// then share one transaction that is committed only at the end, and the unique constraints come
// last.
UpgradeResult upgradeDatabase(db::Database& delivered, db::Database& existing, const UpgradeRecord& previous)
{
    UpgradeResult res;
    res.columnsWidened = alargaColunas(delivered, existing, res.lines);
    res.indexesCreated = criaIndices(delivered, existing, res.lines);
    res.objectsCreated = criaGeradoresEGatilhos(delivered, existing, res.lines);

    const QList<Entregue> entregues = leEntregues(delivered);
    db::Transaction tr(existing);
    QStringList existentes = tabelas(tr);
    // Per table: keys added now, keys left out, keys given anew (old -> new).
    QHash<QString, QSet<QString>> adicionadas, recusadas;
    QHash<QString, QHash<QString, QVariant>> novasChaves;

    for (const Entregue& e : entregues) {
        const Tabela& t = e.tabela;
        res.record.insert(t.nome, e.resumo);
        // An unchanged digest means these delivered rows were handled before. The record keeps the
        // digest, and the file's table is not read.
        if (previous.value(t.nome) == e.resumo)
            continue; // delivered as it was the last time: nothing new for this file
        if (!existentes.contains(t.nome)) {
            res.lines << QStringLiteral("%1: a tabela não existe neste arquivo; linhas não adicionadas").arg(t.nome);
            // With the table out of the record, the next run tries its rows again.
            res.record.remove(t.nome);
            continue;
        }
        const Tabela alvo = descreve(tr, t.nome);
        // The columns both files have; the key identifies a row.
        QList<int> usadas;
        // Indexes into t.colunas for the columns the file also stores. Columns that only the
        // delivered file has are not inserted.
        for (int i = 0; i < t.colunas.size(); ++i)
            if (const Coluna* c = coluna(alvo, t.colunas[i].nome); c && !c->calculada)
                usadas << i;
        QList<int> chave;
        for (const QString& k : t.chave)
            for (int i = 0; i < t.colunas.size(); ++i)
                if (t.colunas[i].nome == k)
                    chave << i;
        // With no primary key, all the shared non-blob columns together identify a row.
        if (chave.isEmpty())
            for (int i : usadas)
                if (!t.colunas[i].blob)
                    chave << i;
        auto chaveDe = [&](const QList<QVariant>& linha) {
            QList<QVariant> v;
            for (int i : chave)
                v << linha[i];
            return textoChave(v);
        };
        QStringList colsChave;
        for (int i : chave)
            colsChave << aspas(t.colunas[i].nome);
        QSet<QString> chavesExistentes;
        {
            db::Query q(tr, QStringLiteral("SELECT ") + colsChave.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + aspas(t.nome));
            q.open();
            for (q.first(); !q.eof(); q.next()) {
                QList<QVariant> v;
                for (int j = 0; j < chave.size(); ++j)
                    v << valor(q.field(j), t.colunas[chave[j]]);
                chavesExistentes.insert(textoChave(v));
            }
        }
        // Only a single-column primary key with a generator in both files may be given a new
        // value. With any other key, a clash leaves the row out.
        const bool chaveInteira = chave.size() == 1 && t.chave.size() == 1 && t.temGerador && alvo.temGerador;
        // A child row (a list's items) may live under a key its generator gave.
        const bool filha = std::any_of(t.estrangeiras.begin(), t.estrangeiras.end(), [&](const ChaveEstrangeira& fk) {
            return fk.pai != t.nome && std::any_of(entregues.begin(), entregues.end(),
                                                   [&](const Entregue& x) { return x.tabela.nome == fk.pai; });
        });
        QStringList nomes, marcas;
        for (int i : usadas) {
            nomes << aspas(t.colunas[i].nome);
            marcas << QStringLiteral(":P%1").arg(i);
        }
        // Prepared once per table. Each parameter is named :P<i> after the column's index in
        // t.colunas, so the same names serve the duplicate check.
        db::Query insere(tr, QStringLiteral("INSERT INTO ") + aspas(t.nome) + QStringLiteral(" (") + nomes.join(QStringLiteral(", "))
                                 + QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")"));
        // The same row under another key (given anew by an earlier upgrade).
        QStringList iguais;
        for (int i : usadas)
            if (!chave.contains(i) && !t.colunas[i].blob)
                iguais << aspas(t.colunas[i].nome) + QStringLiteral(" IS NOT DISTINCT FROM :P%1").arg(i);
        // Compares every shared column that is neither a key nor a blob with IS NOT DISTINCT FROM,
        // so a null matches a null.
        const QString sqlIgual = QStringLiteral("SELECT COUNT(*) FROM ") + aspas(t.nome) + QStringLiteral(" WHERE ")
            + iguais.join(QStringLiteral(" AND "));

        int adicionadasAqui = 0, recusadasAqui = 0;
        // linha is a copy because the row's own key and its references may be replaced below.
        for (QList<QVariant> linha : e.linhas) {
            const QString original = chaveDe(linha);
            bool paiNovo = false, paiRecusado = false;
            for (const ChaveEstrangeira& fk : t.estrangeiras) {
                // A self-reference through the table's own key columns is ignored. Any other
                // self-reference is looked up among the rows of this table already handled in the
                // loop.
                if (fk.pai == t.nome && fk.colunas == fk.colunasPai)
                    continue;
                QList<QVariant> v;
                QList<int> idx;
                for (const QString& c : fk.colunas)
                    for (int i = 0; i < t.colunas.size(); ++i)
                        if (t.colunas[i].nome == c)
                            idx << i, v << linha[i];
                // A reference whose values are all null points to no row and decides nothing.
                if (std::all_of(v.begin(), v.end(), [](const QVariant& x) { return x.isNull(); }))
                    continue;
                const QString chavePai = textoChave(v);
                // If the parent was left out, the child is left out. If the parent was added now,
                // a key clash below is resolved instead of skipped. If the parent got a new key, a
                // single-column reference is rewritten to it: delivered LISTAS 5 saved as 112 puts
                // its item with LISTA=5 in as LISTA=112.
                paiRecusado = paiRecusado || recusadas.value(fk.pai).contains(chavePai);
                paiNovo = paiNovo || adicionadas.value(fk.pai).contains(chavePai);
                if (idx.size() == 1 && novasChaves.value(fk.pai).contains(chavePai))
                    linha[idx.first()] = novasChaves.value(fk.pai).value(chavePai);
            }
            if (paiRecusado) {
                recusadas[t.nome].insert(original);
                ++recusadasAqui;
                continue;
            }
            // Inserts the row and records it under its original key, which children look up, and
            // under its key as inserted, which later clashes check.
            auto grava = [&]() {
                for (int i : usadas)
                    insere.setParam(QStringLiteral("P%1").arg(i), linha[i]);
                insere.exec();
                adicionadas[t.nome].insert(original);
                chavesExistentes.insert(chaveDe(linha));
                ++adicionadasAqui;
            };
            if (chavesExistentes.contains(original)) {
                if (!paiNovo)
                    continue; // the row is there (perhaps as the user changed it)
                // A row of the user holds the key of a child of a row added now.
                if (!chaveInteira) {
                    recusadas[t.nome].insert(original);
                    ++recusadasAqui;
                    continue;
                }
                // The row takes the next value of the table's generator, and novasChaves ties the
                // old key to the new one for the children that follow.
                const QVariant nova = db::Query::scalar(tr, QStringLiteral("SELECT GEN_ID(") + gerador(t.nome)
                                                                + QStringLiteral(", 1) AS CODIGO FROM RDB$DATABASE"));
                linha[chave.first()] = nova;
                novasChaves[t.nome].insert(original, nova);
                grava();
                continue;
            }
            // Applies only to a child row with a free generated key. The row is left out when an
            // earlier upgrade already stored the same values under another key.
            if (chaveInteira && filha && !iguais.isEmpty()) {
                db::Query igual(tr, sqlIgual);
                for (int i : usadas)
                    if (igual.hasParam(QStringLiteral("P%1").arg(i)))
                        igual.setParam(QStringLiteral("P%1").arg(i), linha[i]);
                igual.open();
                if (igual.field(0).asInteger() > 0) {
                    // Already there under another key: rows below it stay out.
                    recusadas[t.nome].insert(original);
                    continue;
                }
            }
            grava();
        }
        // New rows of the user must never take a delivered key.
        if (chaveInteira && adicionadasAqui > 0) {
            // Raises the generator to at least the largest key now in the table. With MAX 120 and
            // the generator at 100, GEN_ID adds 20; a generator at or above the largest key is
            // left as it is.
            const qint64 maior = db::Query::scalar(tr, QStringLiteral("SELECT MAX(") + colsChave.first()
                                                           + QStringLiteral(") FROM ") + aspas(t.nome))
                                     .toLongLong();
            const qint64 atual = db::catalog::generatorValue(tr, gerador(t.nome));
            if (atual < maior)
                db::Query::scalar(tr, QStringLiteral("SELECT GEN_ID(") + gerador(t.nome) + QStringLiteral(", %1) FROM RDB$DATABASE")
                                          .arg(maior - atual));
        }
        if (adicionadasAqui > 0)
            res.lines << QStringLiteral("%1: %2 linha(s) adicionada(s)").arg(t.nome).arg(adicionadasAqui);
        if (recusadasAqui > 0)
            res.lines << QStringLiteral("%1: %2 linha(s) não adicionada(s): a chave já é de uma linha do usuário")
                             .arg(t.nome)
                             .arg(recusadasAqui);
        res.rowsAdded += adicionadasAqui;
        res.rowsLeftOut += recusadasAqui;
    }
    // The rows inserted into every table become visible together here.
    tr.commit();
    // Runs after the commit, so its count of repeated values includes the delivered rows just
    // added.
    res.constraintsAdded = acrescentaUnicas(delivered, existing, res.lines);
    return res;
}

} // namespace dbbuild
