#pragma once
// The measures of a consultation: one row per CONSULTAS column the window
// shows, with the field of each tab that holds it, the field's name and
// range, the titles of its chart buttons and its captions in the history
// tables. The window's loading, clearing, states, number declarations and
// saving, the chart hints and the history tables all read this one table:
// a measure is added or changed in its row.
//
// Rows are in the order of the pediatric tab (which is also the order of the
// window's history printout); the adult tab's own orders are the `ordem` of
// its fields.

#include <QList>
#include <QString>

class TfrmConsultas;
namespace ui {
class NumberEdit;
class UpperLineEdit;
} // namespace ui

namespace consulta {

// What a field may hand on to its column, and whether it is typed.
enum class Faixa {
    Digitada,   // a typed measurement: 0 to 999.999,99 (editable while editing)
    Percentual, // a typed percentage: 0 to 100 (editable while editing)
    Copia,      // a copy of a typed measurement: its range, never typed
    Calculada,  // a computed result or a copy of one: any finite value
};

struct CampoMedida {
    ui::NumberEdit* TfrmConsultas::*campo = nullptr; // nullptr: the tab has no field for the column
    const char* nome = nullptr;                      // the field's name in a refusal
    Faixa faixa = Faixa::Calculada;
    int ordem = 0;                                   // adult tab: position on its panel (inputs, results)

    explicit operator bool() const { return campo != nullptr; }
    bool editavel() const { return faixa == Faixa::Digitada || faixa == Faixa::Percentual; }
};

struct MedidaConsulta {
    const char* coluna = nullptr;
    CampoMedida cabecalho{};  // plan tab, the consultation's header (written by "Confirmar" first)
    CampoMedida entrada{};    // adult tab, "Dados de Entrada"
    CampoMedida resultado{};  // adult tab, "Resultados Obtidos" (a copy of the input where both exist)
    CampoMedida pediatria{};  // pediatric tab
    ui::UpperLineEdit* TfrmConsultas::*texto = nullptr; // pediatric tab: a text column (blood pressure)
    const char* tituloAvaliacao = nullptr; // chart title of the adult tab's button, none without one
    const char* tituloPediatria = nullptr; // chart title of the pediatric tab's button
    const char* rotuloHistorico = nullptr; // caption in the window's history printout
    const char* rotuloGrade = nullptr;     // caption in the history grid
    const char* rotuloRelatorioGrade = nullptr; // caption in the history grid's report, when not rotuloGrade
    const char* colunaDica = nullptr;      // the column as the adult chart hint spells it, when not `coluna`

    QString Coluna() const { return QString::fromLatin1(coluna); }
};

// Every measure, in the pediatric tab's order; the adult tab's own measures
// follow.
const QList<MedidaConsulta>& MedidasConsulta();

// The measures with a field in the header, in row order.
QList<const MedidaConsulta*> MedidasCabecalho();
// The adult tab's inputs and its results, each in its panel's order.
QList<const MedidaConsulta*> EntradasAvaliacao();
QList<const MedidaConsulta*> ResultadosAvaliacao();
// The pediatric tab's rows (number or text), in order.
QList<const MedidaConsulta*> MedidasPediatria();

// The chart hint "COLUNA;Título" of a measure on the adult or the pediatric
// tab; empty where the tab has no chart button for it.
QString DicaAvaliacao(const MedidaConsulta& m);
QString DicaPediatria(const MedidaConsulta& m);

} // namespace consulta
