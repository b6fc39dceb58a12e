/*
 * Builds a fixed set of patient rows and inserts them into PACIENTES. inserePacientes seeds one
 * generator from its first code and fills one prepared insert row by row, calling notas for the
 * notes text. It commits every 2,000 rows and only then asks the caller's callback whether to go
 * on. bancoComPacientes copies a template database file, makes the copy owner-writable, opens it
 * and fills it from code 1.
 */
#pragma once
// Realistic patients for every benchmark: a name of three parts, sex, birth
// date, weight, address, district, city, postcode, phones, e-mail, notes of
// 50 to 300 words and, for one patient in eight, a photograph of 16 to 32 KB
// of incompressible bytes (as a JPEG is). The same seed gives the same rows.

#include "platform/db/Database.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <functional>

namespace bench {

// Each word is drawn uniformly from the table and joined by single spaces; a count of zero or less
// gives an empty string.
inline QString notas(QRandomGenerator& r, int palavras)
{
    static const char* p[] = {"paciente", "relata", "melhora", "do", "quadro", "alimentar", "com", "redução",
                              "de", "consumo", "açúcar", "e", "gorduras", "orientado", "aumentar", "ingestão",
                              "água", "fibras", "frutas", "verduras", "retorno", "em", "30", "dias", "pressão",
                              "arterial", "controlada", "glicemia", "jejum", "normal", "atividade", "física"};
    QString s;
    for (int i = 0; i < palavras; ++i) {
        if (i)
            s += ' ';
        s += QString::fromUtf8(p[r.bounded(int(sizeof p / sizeof *p))]);
    }
    return s;
}

// Adds patients with codes from `primeiro` until `continua(code)` says stop
// (asked after every 2,000, each 2,000 committed together). Returns the
// next free code.
inline int inserePacientes(db::Database& banco, int primeiro, const std::function<bool(int)>& continua)
{
    static const char* nomes[] = {"MARIA", "JOSÉ", "ANA", "JOÃO", "FRANCISCA", "ANTÔNIO", "ADRIANA", "CARLOS",
                                  "JULIANA", "PAULO", "MÁRCIA", "LUCAS", "PATRÍCIA", "RAFAEL", "ALINE", "BRUNO",
                                  "ZULEICA", "VALÉRIA", "THIAGO", "RENATA", "GABRIEL", "HELENA", "EDUARDO", "LARISSA"};
    static const char* sobrenomes[] = {"SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES",
                                       "PEREIRA", "LIMA", "GOMES", "COSTA", "RIBEIRO", "MARTINS", "CARVALHO"};
    constexpr int kNomes = int(sizeof nomes / sizeof *nomes);
    // The seed depends on the first code, so two runs starting at the same code insert identical
    // rows.
    QRandomGenerator r(42u + quint32(primeiro));
    db::Transaction tr(banco);
    db::Query ins(tr, "INSERT INTO PACIENTES (PAC_COD__, PAC_NOM__, PAC_SEX__, PAC_NAS__, PAC_PES__, PAC_END__, "
                      "PAC_BAI__, PAC_CID__, PAC_UF__, PAC_CEP__, PAC_FON_1, PAC_CEL__, PAC_EMA__, PAC_VAL__, "
                      "PAC_OBS__, PAC_FOT__) VALUES (:COD, :NOM, :SEX, :NAS, :PES, :END, :BAI, :CID, 'SP', :CEP, "
                      ":FON, :CEL, :EMA, 150, :OBS, :FOT)");
    int codigo = primeiro;
    for (;;) {
        // codigo advances with i, so after each batch it already holds the next free code, the
        // value the callback gets and the function returns.
        for (int i = 0; i < 2000; ++i, ++codigo) {
            // The 14 here and below must match the number of entries in sobrenomes.
            const QString nome = QString::fromUtf8(nomes[r.bounded(kNomes)]) + ' ' + sobrenomes[r.bounded(14)] + ' '
                                 + sobrenomes[r.bounded(14)];
            ins.setParam("COD", codigo);
            ins.setParam("NOM", nome);
            ins.setParam("SEX", r.bounded(2) ? "FEMININO" : "MASCULINO");
            // The day stops at 28 so every month gives a valid date; years run from 1940 to 2019.
            ins.setParam("NAS", QDate(1940 + r.bounded(80), 1 + r.bounded(12), 1 + r.bounded(28)));
            // Weight runs from 40.0 to 119.9 kg in steps of 0.1.
            ins.setParam("PES", 40.0 + r.bounded(800) / 10.0);
            ins.setParam("END", QString("RUA %1, %2").arg(sobrenomes[r.bounded(14)]).arg(r.bounded(3000)));
            ins.setParam("BAI", "CENTRO");
            ins.setParam("CID", QString::fromUtf8("SÃO PAULO"));
            ins.setParam("CEP", QString("%1.%2-%3").arg(r.bounded(10, 99)).arg(r.bounded(100, 999)).arg(r.bounded(100, 999)));
            ins.setParam("FON", QString("(11) %1-%2").arg(r.bounded(1000, 9999)).arg(r.bounded(1000, 9999)));
            ins.setParam("CEL", QString("(11) 9%1-%2").arg(r.bounded(100, 999)).arg(r.bounded(1000, 9999)));
            ins.setParam("EMA", QString("paciente%1@exemplo.com.br").arg(codigo));
            ins.setParam("OBS", notas(r, 50 + r.bounded(250)));
            if (codigo % 8 == 0) {
                // The size runs from 16,000 to 31,999 bytes, and random words fill it so that it
                // does not compress.
                QByteArray foto(16000 + r.bounded(16000), Qt::Uninitialized);
                r.fillRange(reinterpret_cast<quint32*>(foto.data()), foto.size() / 4);
                // The first two bytes take a JPEG's start marker.
                foto[0] = char(0xFF);
                foto[1] = char(0xD8);
                ins.setParam("FOT", foto);
            } else {
                // A null QVariant stores NULL for the seven patients in eight without a
                // photograph.
                ins.setParam("FOT", QVariant());
            }
            ins.exec();
        }
        // The callback is asked only after a commit, so the row count grows in whole batches of
        // 2,000.
        tr.commit();
        if (!continua(codigo))
            break;
    }
    return codigo;
}

// A copy of the delivered database at `destino` with `pacientes` patients
// (rounded up to 2,000).
inline void bancoComPacientes(const QString& modelo, const QString& destino, int pacientes)
{
    // The old file is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(destino);
    QFile::copy(modelo, destino);
    // Makes the copy writable by its owner, so the inserts can be written even when the template
    // file is read-only.
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
    db::Database banco;
    banco.open(destino);
    // For example, with 3,000 patients, the first check gets 2001, which is at most 3,000, so a
    // second batch runs; the next check gets 4001 and stops, leaving 4,000 rows.
    inserePacientes(banco, 1, [&](int proximo) { return proximo <= pacientes; });
}

} // namespace bench
