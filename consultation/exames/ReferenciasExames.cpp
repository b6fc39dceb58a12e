/*
 * Builds the fixed table of the 64 built-in exams and evaluates a value against it, and does the
 * same for the clinic's custom exams from their stored reference rows. montaTabela assembles the
 * table once from small row builders whose tiers palavraDe reads in order. ExameEmbutidoPorCodigo
 * indexes that table by code, LinhaAplicavel picks the first row that fits the sex and age, and
 * AvaliaExame turns the row's word into a reference text, a result and a light. Custom exams go
 * from ReferenciaAplicavel through porIdade to AvaliaExamePersonalizado. Both evaluations blank
 * the word and light for values of 0 or less.
 */
#include "consultation/exames/ReferenciasExames.h"

#include "app/sessao/untTabelasPediatricas.h"

#include "platform/ui/Formats.h"

#include <algorithm>

namespace exames {

namespace {

// Shared by the row builders and by PalavraNormal, so the NORMAL written into the table and the
// word that keeps the light off are the same string.
const QString kNormal = QStringLiteral("NORMAL");
const QString kAlterado = QStringLiteral("ALTERADO");

using S = SexoLinha;
// Equals the default idadeMaxima of LinhaReferencia, so a row ending at Sempre fits every age the
// evaluation passes in.
constexpr int Sempre = 999; // no upper age

// A row read "a A b": inside (bounds included) NORMAL, else ALTERADO.
LinhaReferencia faixa(int de, int ate, S sexo, double a, double b)
{
    // Three tiers read in order by palavraDe: below a, up to b inclusive, then the rest. With 10,5
    // A 14, the value 10,4 is ALTERADO, 10,5 and 14 are NORMAL, and 14,1 is ALTERADO.
    return {de, ate, sexo, ui::floatToStr(a) + QStringLiteral(" A ") + ui::floatToStr(b),
            {{a, false, kAlterado}, {b, true, kNormal}, {std::nullopt, false, kAlterado}}};
}

// A row read "< x": below x NORMAL, else ALTERADO.
LinhaReferencia abaixo(int de, int ate, S sexo, double x)
{
    // The limit itself is not below x, so with x = 100 a value of 99,9 is NORMAL and 100 is
    // ALTERADO.
    return {de, ate, sexo, QStringLiteral("< ") + ui::floatToStr(x),
            {{x, false, kNormal}, {std::nullopt, false, kAlterado}}};
}

// A row with words of its own.
LinhaReferencia niveis(int de, int ate, S sexo, const QString& referencia, std::vector<Nivel> n)
{
    return {de, ate, sexo, referencia, std::move(n)};
}

// Tiers: "abaixo de" (below, excluded) and "ate" (up to, included).
Nivel abaixoDe(double limite, const QString& palavra) { return {limite, false, palavra}; }
Nivel ate(double limite, const QString& palavra) { return {limite, true, palavra}; }
// The open tier catches every value that reaches it, so it has to be the last of a row or the
// tiers after it are never reached.
Nivel acima(const QString& palavra) { return {std::nullopt, false, palavra}; }

// The same range for both sexes, one row per sex.
void porSexo(std::vector<LinhaReferencia>& l, int de, int ate, double am, double bm, double af, double bf)
{
    // Male row first, then female; the two rows never fit the same patient, so their order does
    // not change which one LinhaAplicavel picks.
    l.push_back(faixa(de, ate, S::Masculino, am, bm));
    l.push_back(faixa(de, ate, S::Feminino, af, bf));
}

// Codes must be pushed as 1, 2, 3 … with no gap, because ExameEmbutidoPorCodigo finds an exam at
// index code − 1. Within an exam the rows are tried in order, so if bands overlapped the earlier
// row would win.
std::vector<ExameEmbutido> montaTabela()
{
    std::vector<ExameEmbutido> t;
    // Appends one exam to t. The texts are UTF-8 literals, so accented names and units such as
    // µUI/mL convert intact.
    auto exame = [&t](int codigo, const char* nome, const char* unidade, std::vector<LinhaReferencia> linhas) {
        t.push_back({codigo, QString::fromUtf8(nome), QString::fromUtf8(unidade), std::move(linhas)});
    };
    auto q = [](const char* s) { return QString::fromUtf8(s); };
    const auto Q = S::Qualquer;
    const auto M = S::Masculino;
    const auto F = S::Feminino;

    // Tiers in ascending limits: 74 is HIPOGLICEMIA, 99 NORMAL, 110 ELEVADA (light on), 200
    // HIPERGLICEMIA and 201 PROVÁVEL DIABETES MELITO.
    exame(1, "GLICEMIA DE JEJUM", "mg/dL",
          {niveis(0, Sempre, Q, q("75 A 99"),
                  {abaixoDe(75, q("HIPOGLICEMIA")), ate(99, kNormal), ate(125, q("ELEVADA")),
                   ate(200, q("HIPERGLICEMIA")), acima(q("PROVÁVEL DIABETES MELITO"))})});
    exame(2, "GLICEMIA 120 MINUTOS APÓS SOBRECARGA", "mg/dL",
          {niveis(0, Sempre, Q, q("< 140"),
                  {abaixoDe(140, kNormal), ate(200, q("TOLERÂNCIA DIMINUÍDA À GLICOSE")), acima(q("DIABETES"))})});
    {
        // No reference text and no tiers: AvaliaExame replaces both from the pediatric insulin
        // limit. Ages 0 to 6 get "INDEF." with no tiers, so they get no result word.
        LinhaReferencia crianca{7, 18, Q, QString(), {}, true};
        exame(3, "INSULINA DE JEJUM", "µUI/mL",
              {niveis(0, 6, Q, q("INDEF."), {}), crianca, faixa(19, Sempre, Q, 2, 23)});
    }
    exame(4, "HEMOGLOBINA GLICADA", "%",
          {niveis(0, Sempre, Q, q("< 5,7%"),
                  {abaixoDe(5.7, q("BAIXO RISCO DE DIABETES")), ate(6.4, q("RISCO AUMENTADO DE DIABETES")),
                   acima(q("DIABETES"))})});
    // An empty unit marks an index without a unit.
    exame(5, "ÍNDICE HOMA-IR", "", {abaixo(0, 17, Q, 3.5), abaixo(18, Sempre, Q, 4.65)});
    exame(6, "COLESTEROL TOTAL", "mg/dL",
          {niveis(0, 9, Q, q("< 150"), {abaixoDe(150, q("DESEJÁVEL")), ate(170, q("LIMÍTROFE")), acima(q("ELEVADO"))}),
           niveis(10, Sempre, Q, q("< 200"),
                  {abaixoDe(200, q("DESEJÁVEL")), ate(240, q("LIMÍTROFE")), acima(q("ELEVADO"))})});
    // From 10 years on: 10 to 20 as the pediatric guideline, 21 and over as
    // the adult one (the same split as the pediatric triglycerides).
    exame(7, "HDL COLESTEROL", "mg/dL", {faixa(0, 9, Q, 40, 60), faixa(10, 20, Q, 35, 60), faixa(21, Sempre, Q, 40, 60)});
    exame(8, "LDL COLESTEROL", "mg/dL", {abaixo(0, Sempre, Q, 100)});
    exame(9, "TRIGLICERÍDEOS", "mg/dL", {abaixo(0, 9, Q, 100), abaixo(10, 20, Q, 130), abaixo(21, Sempre, Q, 150)});
    exame(10, "ÍNDICE DE CASTELLI I", "", {abaixo(0, Sempre, M, 4.9), abaixo(0, Sempre, F, 4.3)});
    exame(11, "ÍNDICE DE CASTELLI II", "", {abaixo(0, Sempre, M, 3.3), abaixo(0, Sempre, F, 2.9)});
    {
        // Two bands serve both sexes up to 9 years, then each older band has a male and a female
        // row; a 12-year-old woman gets 12 A 15.
        std::vector<LinhaReferencia> l{faixa(0, 1, Q, 10.5, 14), faixa(2, 9, Q, 11.5, 14.5)};
        porSexo(l, 10, 17, 12.5, 16.1, 12, 15);
        porSexo(l, 18, Sempre, 13.5, 18, 12.5, 16);
        exame(12, "HEMOGLOBINA", "g/dL", std::move(l));
    }
    exame(13, "VCM", "fL",
          {faixa(0, 1, Q, 72, 88), faixa(2, 9, Q, 76, 90), faixa(10, 17, Q, 78, 95), faixa(18, Sempre, Q, 78, 100)});
    exame(14, "HCM", "pg",
          {faixa(0, 1, Q, 24, 30), faixa(2, 9, Q, 25, 31), faixa(10, 17, Q, 26, 32), faixa(18, Sempre, Q, 27, 31)});
    exame(15, "RDW", "%", {faixa(0, 1, Q, 11.5, 16), faixa(2, 9, Q, 11.5, 15), faixa(10, Sempre, Q, 11.5, 14)});
    {
        std::vector<LinhaReferencia> l{faixa(0, 1, Q, 32, 42), faixa(2, 9, Q, 33, 42)};
        porSexo(l, 10, 17, 36, 47, 35, 45);
        porSexo(l, 18, Sempre, 42, 52, 37.5, 47);
        exame(16, "HEMATÓCRITO", "%", std::move(l));
    }
    exame(17, "LEUCÓCITOS", "mil/mm³", {faixa(0, 1, Q, 6, 14), faixa(2, 9, Q, 4, 12), faixa(10, Sempre, Q, 4, 10.5)});
    {
        std::vector<LinhaReferencia> l;
        porSexo(l, 0, Sempre, 14.2, 58.4, 15.2, 49.3);
        exame(18, "ÍNDICE DE SATURAÇÃO DA TRANSFERRINA", "%", std::move(l));
    }
    {
        // Below 12 the stores are empty, from 12 to under 40 they are low.
        auto ferritina = [&](S sexo, double u) {
            // With the male upper limit 397: 11 is BAIXA, 39 LIMÍTROFE (light on), 40 and 397
            // NORMAL, 398 ELEVADA. The reference text starts at 40, the first NORMAL value.
            return niveis(0, Sempre, sexo, QStringLiteral("40 A ") + ui::floatToStr(u),
                          {abaixoDe(12, q("BAIXA")), abaixoDe(40, q("LIMÍTROFE")), ate(u, kNormal), acima(q("ELEVADA"))});
        };
        exame(19, "FERRITINA", "ng/mL", {ferritina(M, 397), ferritina(F, 159)});
    }
    exame(20, "DESIDROGENASE LÁTICA (LDH)", "U/L", {faixa(0, Sempre, Q, 240, 480)});
    exame(21, "PRÉ-ALBUMINA", "mg/dL", {faixa(0, 16, Q, 13, 27), faixa(17, Sempre, Q, 19.5, 35.8)});
    exame(22, "PROTEÍNAS TOTAIS", "g/dL", {faixa(0, 6, Q, 4.5, 7.4), faixa(7, 19, Q, 6.3, 8.6), faixa(20, Sempre, Q, 5.5, 8)});
    exame(23, "ALBUMINA", "g/dL", {faixa(0, 6, Q, 2.5, 3.4), faixa(7, 19, Q, 3.7, 5.6), faixa(20, Sempre, Q, 3.5, 5.5)});
    exame(24, "GLOBULINAS", "g/dL",
          {faixa(0, 0, Q, 0.4, 3.7), faixa(1, 3, Q, 1.6, 3.5), faixa(4, 9, Q, 1.9, 3.4), faixa(10, Sempre, Q, 2, 3.5)});
    exame(25, "CREATININA", "mg/dL",
          {niveis(0, Sempre, Q, q("0,7 A 1,5"),
                  {abaixoDe(0.7, q("HIPOCREATININEMIA")), ate(1.5, kNormal), acima(q("HIPERCREATININEMIA"))})});
    exame(26, "NITROGÊNIO UREICO (BUN)", "mg/dL", {faixa(0, Sempre, Q, 5, 25)});
    {
        std::vector<LinhaReferencia> l;
        porSexo(l, 0, Sempre, 0, 15, 0, 20);
        exame(27, "VELOCIDADE DE HEMOSSEDIMENTAÇÃO (VHS)", "mm/h", std::move(l));
    }
    {
        std::vector<LinhaReferencia> l;
        porSexo(l, 0, Sempre, 270, 1070, 6, 86);
        exame(28, "TESTOSTERONA TOTAL", "ng/dL", std::move(l));
    }
    {
        std::vector<LinhaReferencia> l;
        porSexo(l, 0, Sempre, 12, 40, 0.2, 3.1);
        exame(29, "TESTOSTERONA LIVRE", "pg/mL", std::move(l));
    }
    exame(30, "TSH", "µUI/mL", {faixa(0, 20, Q, 0.25, 6.5), faixa(21, Sempre, Q, 0.4, 5)});
    exame(31, "T3 LIVRE", "pg/mL", {faixa(0, Sempre, Q, 1.4, 3.8)});
    exame(32, "TIREOGLOBULINA", "ng/mL", {faixa(0, Sempre, Q, 1, 16)});
    exame(33, "ZINCO", "µg/dL", {faixa(0, Sempre, Q, 70, 150)});
    exame(34, "SELÊNIO", "µg/L", {faixa(0, Sempre, Q, 46, 143)});
    exame(35, "FÓSFORO (ADULTO)", "mg/dL", {faixa(0, Sempre, Q, 3, 4.5)});
    exame(36, "CÁLCIO TOTAL", "mg/dL", {faixa(0, 17, Q, 8, 11), faixa(18, Sempre, Q, 9, 10.5)});
    exame(37, "HOMOCISTEÍNA", "µmol/L", {abaixo(0, 15, Q, 9), abaixo(16, Sempre, Q, 10)});
    exame(38, "CLORO", "mEq/L", {faixa(0, Sempre, Q, 98, 106)});
    exame(39, "ALDOSTERONA", "ng/dL", {faixa(0, Sempre, Q, 3, 35)});
    exame(40, "FÓSFORO", "mg/dL",
          {faixa(0, 3, Q, 3.8, 6.5), faixa(4, 11, Q, 3.7, 5.6), faixa(12, 15, Q, 2.9, 5.4), faixa(16, 19, Q, 2.7, 4.7),
           faixa(20, Sempre, Q, 3, 4.5)});
    exame(41, "SÓDIO", "mEq/L", {faixa(0, Sempre, Q, 135, 145)});
    exame(42, "POTÁSSIO", "mEq/L", {faixa(0, Sempre, Q, 3.5, 5)});
    exame(43, "MAGNÉSIO", "mg/dL", {faixa(0, Sempre, Q, 1.8, 3)});
    {
        std::vector<LinhaReferencia> l;
        porSexo(l, 0, Sempre, 0, 15, 0, 25);
        exame(44, "PROLACTINA", "ng/mL", std::move(l));
    }
    {
        std::vector<LinhaReferencia> l;
        porSexo(l, 0, Sempre, 2.5, 8, 1.3, 6);
        exame(45, "ÁCIDO ÚRICO", "mg/dL", std::move(l));
    }
    exame(46, "AMILASE", "U/L", {faixa(0, Sempre, Q, 28, 100)});
    exame(47, "PROTEÍNA C REATIVA (PCR)", "mg/dL", {abaixo(0, Sempre, Q, 1)});
    exame(48, "BILIRRUBINA DIRETA", "mg/dL", {faixa(0, Sempre, Q, 0.1, 0.3)});
    {
        std::vector<LinhaReferencia> l;
        porSexo(l, 0, Sempre, 60, 400, 40, 150);
        exame(49, "CREATINOFOSFOQUINASE (CPK)", "U/L", std::move(l));
    }
    {
        std::vector<LinhaReferencia> l;
        porSexo(l, 0, Sempre, 24, 195, 24, 170);
        exame(50, "CREATINOQUINASE (CK-NAC)", "U/L", std::move(l));
    }
    {
        // Children up to 9 share rows, 10 to 19 have one row per sex, and from 20 a single row
        // applies again.
        std::vector<LinhaReferencia> l{faixa(0, 3, Q, 145, 320), faixa(4, 6, Q, 150, 380), faixa(7, 9, Q, 175, 420)};
        porSexo(l, 10, 11, 135, 530, 130, 560);
        porSexo(l, 12, 13, 200, 495, 105, 420);
        porSexo(l, 14, 15, 130, 525, 70, 230);
        porSexo(l, 16, 19, 48, 261, 40, 136);
        l.push_back(faixa(20, Sempre, Q, 30, 120));
        exame(51, "FOSFATASE ALCALINA", "U/L", std::move(l));
    }
    exame(52, "GAMA GT (GGT)", "U/L", {faixa(0, Sempre, Q, 6, 19)});
    exame(53, "5'-NUCLEOTIDASE", "U/L", {faixa(0, Sempre, Q, 4, 12)});
    {
        std::vector<LinhaReferencia> l{faixa(0, 3, Q, 20, 60), faixa(4, 6, Q, 15, 20), faixa(7, 9, Q, 15, 40),
                                       faixa(10, 11, Q, 10, 60)};
        porSexo(l, 12, 15, 14, 40, 10, 30);
        l.push_back(faixa(16, Sempre, Q, 0, 35));
        exame(54, "TGO (AST)", "U/L", std::move(l));
    }
    exame(55, "TGP (ALT)", "U/L", {faixa(0, Sempre, Q, 0, 35)});
    exame(56, "VITAMINA B12", "pg/mL", {faixa(0, Sempre, Q, 190, 900)});
    exame(57, "VITAMINA A (RETINOL)", "mg/L", {faixa(0, 14, Q, 0.3, 0.8), faixa(15, Sempre, Q, 0.3, 0.65)});
    exame(58, "VITAMINA B1 (TIAMINA)", "µg/dL", {faixa(0, Sempre, Q, 0, 2)});
    exame(59, "VITAMINA B2 (RIBOFLAVINA)", "µg/dL", {faixa(0, Sempre, Q, 4, 24)});
    exame(60, "VITAMINA B6 (PIRIDOXINA)", "µg/L", {faixa(0, Sempre, Q, 5, 30)});
    exame(61, "VITAMINA C (ÁCIDO ASCÓRBICO)", "mg/dL", {faixa(0, Sempre, Q, 0.4, 1)});
    // Because ate is inclusive, 30 itself is INSUFICIÊNCIA and only values above 30 are NORMAL, as
    // the "> 30" text says.
    exame(62, "VITAMINA D (25-OH)", "ng/mL",
          {niveis(0, Sempre, Q, q("> 30"),
                  {abaixoDe(20, q("DEFICIÊNCIA")), ate(30, q("INSUFICIÊNCIA")), acima(kNormal)})});
    exame(63, "VITAMINA E (TOCOFEROL)", "mg/L", {faixa(0, Sempre, Q, 5, 18)});
    exame(64, "VITAMINA K1", "ng/mL", {faixa(0, Sempre, Q, 0.13, 1.19)});
    return t;
}

// Both age ends are inclusive. The return after the switch covers a sexo value outside the three
// enumerators.
bool cabeNaLinha(const LinhaReferencia& l, bool masculino, int idade)
{
    if (idade < l.idadeMinima || idade > l.idadeMaxima)
        return false;
    switch (l.sexo) {
    case S::Qualquer: return true;
    case S::Masculino: return masculino;
    case S::Feminino: return !masculino;
    }
    return false;
}

// The first tier the value falls under wins, so tiers must ascend by limit. An empty tier list, or
// a value past every limited tier with no open tier after them, yields an empty word, which
// AvaliaExame treats as no light.
QString palavraDe(const std::vector<Nivel>& niveis, double valor)
{
    for (const Nivel& n : niveis) {
        if (!n.limite || (n.inclusivo ? valor <= *n.limite : valor < *n.limite))
            return n.palavra;
    }
    return QString();
}

} // namespace

const std::vector<ExameEmbutido>& ExamesEmbutidos()
{
    // Built on the first call only. The pointers handed out by ExameEmbutidoPorCodigo and
    // LinhaAplicavel point into this vector and stay valid for the rest of the program.
    static const std::vector<ExameEmbutido> tabela = montaTabela();
    return tabela;
}

const ExameEmbutido* ExameEmbutidoPorCodigo(int codigo)
{
    const auto& t = ExamesEmbutidos();
    // Codes of 0 or less, or past the table size, give nullptr instead of indexing out of range.
    if (codigo < 1 || codigo > int(t.size()))
        return nullptr;
    return &t[size_t(codigo - 1)];
}

bool PalavraNormal(const QString& palavra)
{
    // These are the words for the good end of a range; any other non-empty word, LIMÍTROFE and
    // ELEVADA included, lights the warning.
    return palavra == kNormal || palavra == QStringLiteral("DESEJÁVEL")
           || palavra == QStringLiteral("BAIXO RISCO DE DIABETES");
}

const LinhaReferencia* LinhaAplicavel(const ExameEmbutido& exame, const QString& sexo, int idade)
{
    // Only the exact upper-case text counts as male; empty or any other text takes the female
    // rows.
    const bool masculino = sexo == QLatin1String("MASCULINO");
    for (const LinhaReferencia& l : exame.linhas) {
        // Negative ages are taken as 0, so they fall in the youngest band.
        if (cabeNaLinha(l, masculino, std::max(idade, 0)))
            return &l;
    }
    return nullptr;
}

Avaliacao AvaliaExame(int codigo, const QString& sexo, int idade, double valor, const LimiteInsulina& insulina)
{
    Avaliacao a;
    const ExameEmbutido* exame = ExameEmbutidoPorCodigo(codigo);
    // An unknown code, or no row that fits, leaves escreveReferencia false, so the slot's
    // reference field is left untouched.
    const LinhaReferencia* linha = exame ? LinhaAplicavel(*exame, sexo, idade) : nullptr;
    if (linha) {
        a.escreveReferencia = true;
        // Declared outside the if so that niveis can still point at it when palavraDe runs.
        std::vector<Nivel> pediatrico;
        const std::vector<Nivel>* niveis = &linha->niveis;
        a.referencia = linha->referencia;
        if (linha->limitePediatrico) {
            // Without a callback, or without a limit for this sex and age, niveis ends on the
            // empty pediatrico. The result is no word and no light, and the reference stays the
            // row's empty text.
            const std::optional<double> limite = insulina ? insulina(sexo, idade) : std::nullopt;
            if (limite) {
                // With a limit of 15, a value of 14 is NORMAL and 15 is ALTERADO, since the limit
                // tier is not inclusive.
                a.referencia = QStringLiteral("< ") + ui::floatToStr(*limite);
                pediatrico = {{*limite, false, kNormal}, {std::nullopt, false, kAlterado}};
            }
            niveis = &pediatrico;
        }
        a.resultado = palavraDe(*niveis, valor);
        a.luz = !a.resultado.isEmpty() && !PalavraNormal(a.resultado);
    }
    // A value of 0 or less still writes the result, even for unknown codes, so an old word and
    // light are cleared. Otherwise the result is written only when a row was found.
    a.escreveResultado = a.escreveReferencia || valor <= 0;
    if (valor <= 0) {
        a.resultado.clear();
        a.luz = false;
    }
    return a;
}

// ---- Custom exams ----------------------------------------------------------

namespace {

// A whole number of years as the rows store it; anything else counts as 0.
int idadeDe(const QString& texto)
{
    return int(ui::integerOrZero(texto.trimmed()));
}

// Works in two passes. The first checks the closed bands in row order, both ends inclusive. Only
// when none of them holds the age is the first ">" row returned, and its start age in idade2 is
// not compared. With rows 0–17 and ">" 18, age 10 gets the first row and age 30 the second.
const ReferenciaPersonalizada* porIdade(const QList<const ReferenciaPersonalizada*>& linhas, int idade)
{
    for (const ReferenciaPersonalizada* r : linhas) {
        if (r->idade1.trimmed() == QLatin1String(">"))
            continue;
        if (idadeDe(r->idade1) <= idade && idade <= idadeDe(r->idade2))
            return r;
    }
    for (const ReferenciaPersonalizada* r : linhas) {
        if (r->idade1.trimmed() == QLatin1String(">"))
            return r;
    }
    return nullptr;
}

} // namespace

const ReferenciaPersonalizada* ReferenciaAplicavel(const ExamePersonalizado& exame, const QString& sexo, int idade)
{
    QList<const ReferenciaPersonalizada*> todas, doSexo;
    for (const ReferenciaPersonalizada& r : exame.referencias) {
        todas << &r;
        if (r.sexo == sexo)
            doSexo << &r;
    }
    // Flags other than 0 and 1 fit no case and give nullptr. When age is fixed, the first row in
    // stored order is taken, from all rows or from the patient's sex, and age is ignored.
    const bool sexoFixo = exame.variaSexo == 1, idadeFixa = exame.variaIdade == 1;
    const bool sexoVaria = exame.variaSexo == 0, idadeVaria = exame.variaIdade == 0;
    if (sexoFixo && idadeFixa)
        return todas.isEmpty() ? nullptr : todas.first();
    if (sexoVaria && idadeFixa)
        return doSexo.isEmpty() ? nullptr : doSexo.first();
    if (sexoFixo && idadeVaria)
        return porIdade(todas, idade);
    if (sexoVaria && idadeVaria)
        return porIdade(doSexo, idade);
    return nullptr;
}

QString TextoReferenciaPersonalizada(const ReferenciaPersonalizada& r)
{
    // An unreadable number counts as 0. The number is reparsed and reformatted with the same
    // floatToStr the built-in references use.
    const QString a = ui::floatToStr(ui::parseNumber(r.valor1).value_or(0));
    if (r.tipo == QLatin1String("ENTRE"))
        return a + QStringLiteral(" A ") + ui::floatToStr(ui::parseNumber(r.valor2).value_or(0));
    if (r.tipo == QLatin1String(">"))
        return QStringLiteral("> ") + a;
    // Any other type, "<" included, is written as the type, a space and the value.
    return r.tipo + QLatin1Char(' ') + a;
}

Avaliacao AvaliaExamePersonalizado(const ExamePersonalizado& exame, const QString& sexo, int idade, double valor)
{
    Avaliacao a;
    // Always written: a custom slot without a reference shows none.
    a.escreveReferencia = true;
    a.escreveResultado = true;
    const ReferenciaPersonalizada* r = ReferenciaAplicavel(exame, sexo, idade);
    // With no row, both flags are still true and the texts are empty, so the slot's reference,
    // word and light are all cleared.
    if (!r)
        return a;
    const double v1 = ui::parseNumber(r->valor1).value_or(0);
    const double v2 = ui::parseNumber(r->valor2).value_or(0);
    a.referencia = TextoReferenciaPersonalizada(*r);
    bool normal;
    // ENTRE includes both ends. ">" and the fallback "<" are strict, so with "> 10" a value of 10
    // is ALTERADO.
    if (r->tipo == QLatin1String("ENTRE"))
        normal = v1 <= valor && valor <= v2;
    else if (r->tipo == QLatin1String(">"))
        normal = valor > v1;
    else
        normal = valor < v1;
    a.resultado = normal ? kNormal : kAlterado;
    a.luz = !normal;
    // The reference text stays, but the word and light are cleared for values of 0 or less.
    if (valor <= 0) {
        a.resultado.clear();
        a.luz = false;
    }
    return a;
}

LimiteInsulina LimiteInsulinaTabelas()
{
    // The tables object is built when this function runs and is held inside the returned callable,
    // so every later call reads the same tables without a session.
    return [tabelas = TTabelasReferenciaPediatrica()](const QString& sexo, int idade) {
        return tabelas.Limite(TTabelaPediatrica::InsulinaJejum, sexo, idade);
    };
}

} // namespace exames
