#pragma once
// The reference ranges of the laboratory exams and their evaluation: the
// built-in exams (codes 1 to 64, fixed in the program) and the clinic's own
// exams (reference rows of EXAMESP_REF).
//
// Both evaluations are pure: they take the exam, the patient's sex and age
// and the value and give the reference text, the result word and whether
// the warning light is lit. The consultation window only writes that into
// a slot. The same table draws the reference pictures of the delivered
// EXAMES rows at build time (FiguraReferenciaExame.h), so picture and
// evaluation never disagree.

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace exames {

// ---- Built-in exams --------------------------------------------------------

enum class SexoLinha { Qualquer, Masculino, Feminino };

// One result word of a row: it applies to a value below `limite` (or up to
// it, inclusive, when `inclusivo`); the last tier of a row has no limit.
struct Nivel {
    std::optional<double> limite; // none: every value above the previous tiers
    bool inclusivo = false;
    QString palavra;
};

// One age band and sex of an exam: its reference text and its tiers.
struct LinhaReferencia {
    int idadeMinima = 0;
    int idadeMaxima = 999;     // inclusive
    SexoLinha sexo = SexoLinha::Qualquer;
    QString referencia;        // as shown beside the value ("12,5 A 16,1", "< 100")
    std::vector<Nivel> niveis; // empty: no result word at any value ("INDEF.")
    // The fasting-insulin row of children: the limit comes from the
    // pediatric reference tables by sex and age (reference "< " + limit).
    bool limitePediatrico = false;
};

struct ExameEmbutido {
    int codigo = 0;
    QString nome;    // EXA_DES__ of the delivered row
    QString unidade; // EXA_UNI__; empty: no unit (NULL)
    std::vector<LinhaReferencia> linhas;
};

// The 64 built-in exams in code order.
const std::vector<ExameEmbutido>& ExamesEmbutidos();
// The exam of a code, nullptr outside 1 to 64.
const ExameEmbutido* ExameEmbutidoPorCodigo(int codigo);

// The words that mean "inside the reference": no light.
bool PalavraNormal(const QString& palavra);

// The fasting-insulin limit of a child by the sex text (first letter "M"
// male) and the age (7 to 18): TTabelasReferenciaPediatrica.
using LimiteInsulina = std::function<std::optional<double>(const QString& sexo, int idade)>;
// That limit read from a TTabelasReferenciaPediatrica of its own (the build's
// picture tool, which has no session).
LimiteInsulina LimiteInsulinaTabelas();

// What a slot shows.
struct Avaliacao {
    bool escreveReferencia = false; // false: the reference field is left as it is
    bool escreveResultado = false;  // false: the result field and the light are left as they are
    QString referencia;
    QString resultado;
    bool luz = false;
};

// The evaluation of one built-in exam value. `sexo` is PAC_SEX__ (exactly
// "MASCULINO" is male, anything else female; the insulin limit goes by the
// first letter), `idade` the consultation's stored age in whole years.
// Codes outside 1 to 64 write nothing but, as every code, a value of 0 or
// less shows no result word and no light.
Avaliacao AvaliaExame(int codigo, const QString& sexo, int idade, double valor, const LimiteInsulina& insulina);

// The row of an exam that applies to a sex and age (nullptr when none).
const LinhaReferencia* LinhaAplicavel(const ExameEmbutido& exame, const QString& sexo, int idade);

// ---- Custom exams ----------------------------------------------------------

// One EXAMESP_REF row, as stored (texts).
struct ReferenciaPersonalizada {
    QString sexo;    // EXR_SEX__: "TODOS", "MASCULINO", "FEMININO"
    QString idade1;  // EXR_IDA_1: start age, or ">" for the open-ended band
    QString idade2;  // EXR_IDA_2: end age, or the open band's start age
    QString tipo;    // EXR_REF__: ">", "<", "ENTRE"
    QString valor1;  // EXR_VAL_1, decimal comma
    QString valor2{}; // EXR_VAL_2 (only for "ENTRE")
};

// One EXAMESP row with its reference rows in EXR_COD__ order.
struct ExamePersonalizado {
    int codigo = 0;
    QString nome;
    QString unidade;
    int variaSexo = 1;  // EXP_SEX__: 0 the range varies with sex, 1 it does not
    int variaIdade = 1; // EXP_IDA__: 0 it varies with age, 1 it does not
    QList<ReferenciaPersonalizada> referencias;
};

// The reference row that applies to a patient (nullptr when none: an exam
// that varies with sex and a patient whose sex is neither of its rows, an
// unknown pair of answers).
const ReferenciaPersonalizada* ReferenciaAplicavel(const ExamePersonalizado& exame, const QString& sexo, int idade);

// The evaluation of a custom exam value; without an applicable row nothing
// is shown (no reference, no word, no light).
Avaliacao AvaliaExamePersonalizado(const ExamePersonalizado& exame, const QString& sexo, int idade, double valor);

// The reference text of a custom row ("3,5 A 5", "> 10", "< 5").
QString TextoReferenciaPersonalizada(const ReferenciaPersonalizada& r);

} // namespace exames
