/*
 * Reads and stores the chart hints of the buttons, and builds the lists of hints and columns from
 * the measures' table in MedidasConsulta. Each list is built once, on its first call, into a
 * function-local static, so later calls return the same list. ColunasGrafico builds its list from
 * both hint lists and so triggers them first.
 */
#include "consultation/DicasGrafico.h"

#include "consultation/MedidasConsulta.h"

#include <QVariant>
#include <QWidget>

namespace consulta {

DicaGrafico LeDicaGrafico(const QString& dica)
{
    // Without ";" Campo is the first nine characters, so "CON_IMC__X" gives "CON_IMC__". With ";"
    // the title is taken from at most 100 characters after it.
    const int ponto = dica.indexOf(QLatin1Char(';'));
    if (ponto < 0)
        return {dica.left(9).trimmed(), QString()};
    return {dica.left(ponto).left(9).trimmed(), dica.mid(ponto + 1, 100).trimmed()};
}

void setDica(QWidget* controle, const QString& dica)
{
    controle->setProperty("Hint", dica);
}

QString dica(const QWidget* controle)
{
    // A null control gives the empty text, and so does a control without a "Hint" property.
    return controle ? controle->property("Hint").toString() : QString();
}

// The hints come from the measures' table: the adult tab's buttons beside
// its results, the pediatric tab's beside its number rows.
const QStringList& DicasGraficoAvaliacao()
{
    static const QStringList dicas = [] {
        QStringList d;
        // Only results that have an assessment chart title give a hint, in the order in which
        // ResultadosAvaliacao sorts them.
        for (const MedidaConsulta* m : ResultadosAvaliacao())
            if (m->tituloAvaliacao)
                d.append(DicaAvaliacao(*m));
        return d;
    }();
    return dicas;
}

const QStringList& DicasGraficoPediatria()
{
    static const QStringList dicas = [] {
        QStringList d;
        for (const MedidaConsulta* m : MedidasPediatria())
            if (m->pediatria && m->tituloPediatria)
                d.append(DicaPediatria(*m));
        return d;
    }();
    return dicas;
}

QString DicaGraficoPressao()
{
    // The first pediatric measure with a texto control gives the hint. Its DicaPediatria is empty
    // when that measure has no pediatric title.
    for (const MedidaConsulta* m : MedidasPediatria())
        if (m->texto)
            return DicaPediatria(*m);
    return {};
}

const QStringList& ColunasGrafico()
{
    static const QStringList colunas = [] {
        QStringList c;
        for (const QStringList* lista : {&DicasGraficoAvaliacao(), &DicasGraficoPediatria()})
            for (const QString& d : *lista) {
                // Upper-casing merges columns that differ only in case, such as CON_PID_d and
                // CON_PID_D, and the first one seen keeps its position.
                const QString campo = LeDicaGrafico(d).Campo.toUpper();
                if (!c.contains(campo))
                    c.append(campo);
            }
        return c;
    }();
    return colunas;
}

QString ColunaGrafico(const QString& campo)
{
    const QString c = campo.trimmed().toUpper();
    // The text is trimmed and upper-cased before the lookup, so " con_imc__ " gives "CON_IMC__".
    // The result is always the upper-case text.
    return ColunasGrafico().contains(c) ? c : QString();
}

} // namespace consulta
