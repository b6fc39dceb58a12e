/*
 * Holds the 67 nutrients in the order the nutrient window shows them, and builds from that table
 * every SQL statement and legend line the window and its report use. Each statement walks the
 * table in the same order and names each result column with colunaSoma. A result column can
 * therefore be mapped back to its nutrient by name through IndiceDaSoma or PorSoma. The table is a
 * fixed static array, so the pointers and references handed out stay valid for the whole run.
 */
#include "inquiry/Nutrientes.h"

namespace nutrientes {

namespace {

// code, legend code, window caption, report caption, legend name, unit, unit without parentheses
const std::array<Nutriente, QtdNutrientes> kTabela{{
    {"KCA", "Kcal", "KCA", "KCA", "Calorias", "kc", false},
    {"PRO", "Pro", "PRO", "PRO", "Proteinas", "g", false},
    {"LIP", "Lip", "LIP", "LIP", "Lipideos", "g", false},
    {"GLI", "CHO", "CHO", "CHO", "Carboidr.", "g", false},
    {"H2O", "H2O", "H2O", "H2O", "Agua", "ml", false},
    {"FIB", "Fib", "Fib", "Fib", "Fibras", "g", false},
    {"CIN", "Cin", "Cin", "Cin", "Cinzas", "g", false},
    {"NIT", "N", "N", "N", "Nitrogenio", "g", false},
    {"SAC", "Sac", "Sac", "Sac", "Sacarose", "g", false},
    {"ALC", "Alc", "Alc", "Alc", "Alcool", "g", false},
    {"CAF", "Caf", "Caf", "Caf", "Cafeina", "mg", false},
    {"LIQ", "", "Liq", "Liq", "", "", false},
    {"CRZ", "R$", "R$", "R$", "Reais", "$", false},
    {"CAL", "Ca", "Ca", "Ca", "Calcio", "mg", false},
    {"FOS", "P", "P", "P", "Fosforo", "mg", false},
    {"MAG", "Mg", "Mg", "Mg", "Magnesio", "mg", false},
    {"FER", "Fe", "Fe", "Fe", "Ferro", "mg", false},
    {"SOD", "Na", "Na", "Na", "Sodio", "mg", false},
    {"POT", "K", "K", "K", "Potassio", "mg", false},
    {"ZIN", "Zn", "Zn", "Zn", "Zinco", "mg", false},
    {"COB", "Co", "Co", "Co", "Cobre", "mg", false},
    {"MAN", "Mn", "Mn", "Mn", "Manganes", "mg", false},
    {"CLO", "Cl", "Cl", "Cl", "Cloretos", "mg", false},
    {"FLU", "F", "F", "F", "Fluor", "ug", false},
    {"MOL", "Mo", "Mo", "Mo", "Molibiden.", "ug", false},
    {"SEL", "Se", "Se", "Se", "Selenio", "mg", false},
    {"CRO", "Cr", "Cr", "Cr", "Cromo", "mg", false},
    {"IOD", "I", "I", "I", "Iodo", "ug", false},
    {"VTC", "VtC", "VtC", "VtC", "Vit C", "mg", false},
    {"TIA", "Tia", "Tia", "Tia", "Tiamina", "mg", false},
    {"RIB", "Rib", "Rib", "Rib", "Riboflav.", "mg", false},
    {"NIA", "Nia", "Nia", "Nia", "Niacina", "mg", false},
    {"PAN", "Pan", "Pan", "Pan", "Ac Pantot.", "mg", false},
    {"VB6", "VB6", "VB6", "VB6", "Vit B6", "mg", false},
    {"FOL", "Fol", "Fol", "Fol", "Ac Folico", "ug", false},
    {"B12", "B12", "B12", "B12", "Vit B12", "ug", false},
    {"VAU", "VAU", "VAU", "VAU", "Vit A UI", "UI", true},
    {"VAR", "VAR", "VAR", "VAR", "Vit A Ret.", "Re", true},
    {"VTD", "VtD", "VtD", "VtD", "Vit D", "UI", true},
    {"VTE", "VtE", "VtE", "VtE", "Vit E", "mg", false},
    {"VEA", "VEA", "VEA", "VEA", "Vit E \u00e0", "mg", false},
    {"VTK", "VtK", "VtK", "VtK", "Vit K", "ug", false},
    {"BIO", "Bio", "BIio", "Bio", "Biotina", "ug", false},
    {"AGS", "AGSA", "AGSA", "AGSA", "Ac.gx.sat.", "g", false},
    {"AOL", "Aol", "Aol", "Aol", "Ac.Oleico", "g", false},
    {"ALN", "Aln", "Aln", "Aln", "Ac.Linol.", "g", false},
    {"GPO", "AGPO", "AGPO", "AGPO", "G.Polins.", "g", false},
    {"GMO", "AGMO", "AGMO", "AGMO", "G.Monoins.", "g", false},
    {"COL", "Col", "Col", "Col", "Colesterol", "mg", false},
    {"TRY", "Try", "Try", "Try", "Triptofano", "mg", false},
    {"THR", "Thr", "Thr", "Thr", "Treonina", "mg", false},
    {"ISO", "Iso", "Iso", "Iso", "Isoleucina", "mg", false},
    {"LEU", "Leu", "Leu", "Leu", "Leucina", "mg", false},
    {"LYS", "Lys", "Lys", "Lys", "Lisina", "mg", false},
    {"MET", "Met", "Met", "Met", "Metionina", "mg", false},
    {"CYS", "Cys", "Cys", "Cys", "Cistina", "mg", false},
    {"PHE", "Phe", "Phe", "Phe", "Fenilalan.", "mg", false},
    {"TYR", "Tyr", "Tyr", "Tyr", "Tirosina", "mg", false},
    {"VAL", "Val", "Val", "Val", "Valina", "mg", false},
    {"ARG", "Arg", "Arg", "Arg", "Arginina", "mg", false},
    {"HIS", "His", "His", "His", "Histidina", "mg", false},
    {"ALA", "Ala", "Ala", "Ala", "Alanina", "mg", false},
    {"ASP", "Asp", "Asp", "Asp", "Ac Aspart.", "mg", false},
    {"GLU", "Glu", "Glu", "Glu", "Ac Glutam.", "mg", false},
    {"GLY", "Gly", "Gly", "Gly", "Glicina", "mg", false},
    {"PRL", "Prl", "Prl", "Prl", "Prolina", "mg", false},
    {"SER", "Ser", "Ser", "Ser", "Serina", "mg", false},
}};

// "SUM(A.ALI_KCA__ / 100 * P.INP_QTD_G)<divisor> AS INP_KCA__, ..."
QString somas(const QString& divisor)
{
    // Each part scales the food's per-100 g value by the grams eaten: 250 g of a food whose
    // ALI_PRO__ is 12 adds 12 / 100 * 250 = 30 to INP_PRO__. The divisor is written after the SUM,
    // so an empty divisor leaves the plain total.
    QStringList partes;
    for (const Nutriente& n : kTabela)
        partes.append(QStringLiteral("SUM(A.%1 / 100 * P.INP_QTD_G)%2 AS %3")
                          .arg(n.colunaAlimento(), divisor, n.colunaSoma()));
    // Joined in table order, this gives 67 select columns, each aliased to its sum name.
    return partes.join(QStringLiteral(", "));
}

} // namespace

QString Nutriente::colunaAlimento() const
{
    // The three-letter code becomes the column name: "KCA" gives "ALI_KCA__".
    return QStringLiteral("ALI_%1__").arg(QString::fromLatin1(codigo));
}

QString Nutriente::colunaSoma() const
{
    return QStringLiteral("INP_%1__").arg(QString::fromLatin1(codigo));
}

const std::array<Nutriente, QtdNutrientes>& Tabela()
{
    return kTabela;
}

int IndiceDaSoma(const QString& colunaSoma)
{
    // Linear search that builds each entry's sum name and compares it exactly, so the match is
    // case-sensitive: "inp_pro__" gives -1, and a call that finds nothing builds all 67 names.
    for (int i = 0; i < QtdNutrientes; ++i)
        if (kTabela[i].colunaSoma() == colunaSoma)
            return i;
    return -1;
}

const Nutriente* PorSoma(const QString& colunaSoma)
{
    const int i = IndiceDaSoma(colunaSoma);
    // The pointer points into the static table, so it stays valid for as long as the program runs.
    return i < 0 ? nullptr : &kTabela[i];
}

QString SqlDoDia()
{
    // Rows with INP_QTD_G of 0 or less are left out. Because this aggregate has no GROUP BY, it
    // always yields one row, and its sums are NULL when no row matches.
    return QStringLiteral("SELECT ") + somas(QString()) +
           QStringLiteral(" FROM INQUERITOS_PLANOS P INNER JOIN INQUERITO_ALIMENTOS A ON (P.INP_ALI__ = A.ALI_COD__) "
                          "WHERE P.INP_INQ__ = :INQ_COD__ AND P.INP_DIA__ = :INP_DIA__ AND P.INP_QTD_G > 0");
}

// The divisor is the inquiry's declared INQ_DIA__, not the number of days that have entries: 180 g
// of protein over an INQ_DIA__ of 3 gives 60, even if one of those days is empty.
QString SqlDaMedia()
{
    // Every row of one inquiry has the same INQ_DIA__: one group, the totals
    // of all days divided by the number of days.
    return QStringLiteral("SELECT ") + somas(QStringLiteral(" / I.INQ_DIA__")) +
           QStringLiteral(" FROM INQUERITOS I INNER JOIN INQUERITOS_PLANOS P ON (I.INQ_COD__ = P.INP_INQ__) "
                          "INNER JOIN INQUERITO_ALIMENTOS A ON (P.INP_ALI__ = A.ALI_COD__) "
                          "WHERE P.INP_INQ__ = :INQ_COD__ AND P.INP_QTD_G > 0 GROUP BY I.INQ_DIA__");
}

QString SqlDeColunasComDados()
{
    // COUNT of a column counts only its non-NULL values, so a 0 means no food carries that
    // nutrient. The aliases reuse the sum names, so the same name lookups apply to this result.
    QStringList partes;
    for (const Nutriente& n : kTabela)
        partes.append(QStringLiteral("COUNT(%1) AS %2").arg(n.colunaAlimento(), n.colunaSoma()));
    return QStringLiteral("SELECT ") + partes.join(QStringLiteral(", ")) + QStringLiteral(" FROM INQUERITO_ALIMENTOS");
}

QStringList LinhasLegenda()
{
    QStringList linhas;
    for (const Nutriente& n : kTabela) {
        const QString codigo = QString::fromUtf8(n.legenda);
        // Only LIQ has an empty legend code, so the list has 66 lines, matching the 14 + 14 + 14 +
        // 14 + 10 lines of ColunasLegenda.
        if (codigo.isEmpty())
            continue;
        const QString nome = QString::fromUtf8(n.nome);
        const QString unidade = QString::fromUtf8(n.unidade);
        // leftJustified pads but never cuts. "Kcal" becomes "Kcal" plus 3 blanks, "Calorias" plus
        // 7 blanks, then "(kc)". The three vitamin entries flagged unidadeSemParenteses get the
        // name, one blank and the bare unit instead.
        linhas.append(codigo.leftJustified(7) +
                      (n.unidadeSemParenteses ? nome + QLatin1Char(' ') + unidade
                                              : nome.leftJustified(15) + QLatin1Char('(') + unidade + QLatin1Char(')')));
    }
    return linhas;
}

} // namespace nutrientes
