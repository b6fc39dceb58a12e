// Test tool: fills a database file with patients and a clinic name, as a
// clinic that has used the program for a while.
//   seed_patients <database file> <patients> [clinic name]

#include "platform/db/Database.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // The Qt application object is created before any database or string work and lives until main
    // returns.
    QCoreApplication app(argc, argv);
    // With fewer than two arguments after the program name, the tool prints its usage and exits
    // with 2, which keeps it apart from the 1 returned for a database error.
    if (argc < 3) {
        std::fprintf(stderr, "usage: seed_patients <file> <patients> [clinic]\n");
        return 2;
    }
    // toInt gives 0 for text that is not a number, so the loop inserts nothing, but the clinic
    // update and the commit still run.
    const int n = QString::fromLocal8Bit(argv[2]).toInt();
    // There are 15 first names and 13 surnames, and the loop takes its indices modulo exactly
    // these counts.
    static const char* nomes[] = {"MARIA", "JOSÉ", "ANA", "JOÃO", "FRANCISCA", "ANTÔNIO", "ADRIANA", "CARLOS",
                                  "JULIANA", "PAULO", "MÁRCIA", "LUCAS", "CONCEIÇÃO", "RAFAEL", "BEATRIZ"};
    static const char* sobrenomes[] = {"DA SILVA", "DOS SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA",
                                       "ALVES", "PEREIRA", "LIMA", "GOMES", "COSTA", "RIBEIRO", "MARTINS"};
    try {
        db::Database database;
        database.open(QString::fromLocal8Bit(argv[1]));
        // The settings update and every patient insert share one transaction, which is committed
        // once, after the last insert.
        db::Transaction tr(database);
        // The settings change only with a third argument, and the UPDATE has no WHERE, so every
        // CONFIGURACOES row gets the clinic name and the fixed doctor name.
        if (argc > 3)
            db::Query::execute(tr, "UPDATE CONFIGURACOES SET CON_CLI__ = :CLI, CON_MED__ = :MED",
                               {{"CLI", QString::fromLocal8Bit(argv[3])}, {"MED", QStringLiteral("DRA. HELENA MONTEIRO")}});
        db::Query ins(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_FON_1, PAC_VAL__) "
                          "VALUES (:COD, :NOM, :SEX, :NAS, :FON, 150)");
        for (int i = 1; i <= n; ++i) {
            ins.setParam("COD", i);
            // For i = 1 this gives nomes[7], sobrenomes[11] and sobrenomes[5], so "CARLOS RIBEIRO
            // FERREIRA"; fromUtf8 keeps accented names such as JOSÉ whole.
            ins.setParam("NOM", QString::fromUtf8(nomes[(i * 7) % 15]) + ' ' + QString::fromUtf8(sobrenomes[(i * 11) % 13]) + ' '
                                    + QString::fromUtf8(sobrenomes[(i * 5) % 13]));
            // Because 7 is odd, (i*7)%2 equals i%2: odd codes are MASCULINO and even codes
            // FEMININO.
            ins.setParam("SEX", (i * 7) % 2 ? "MASCULINO" : "FEMININO");
            // The offset runs from 0 to 28999 days after 1940-01-01, which is about 79 years; for
            // i = 1 it is 2711 days, giving 1947-06-04.
            ins.setParam("NAS", QDate(1940, 1, 1).addDays((i * 2711) % 29000));
            // For i = 1 the phone is "(11) 3001-1037"; the first part stays in 3000..8999 and the
            // second in 1000..9999.
            ins.setParam("FON", QStringLiteral("(11) %1-%2").arg(3000 + i % 6000).arg(1000 + (i * 37) % 9000));
            ins.exec();
        }
        tr.commit();
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
