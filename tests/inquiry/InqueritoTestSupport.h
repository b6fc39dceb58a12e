#pragma once
// What the inquiry tests share: inquiries and entries written straight into
// a database file, the inquiry window opened on the control panel, and the
// answers to its dialogs (set-up, food entry, nutrient windows).

#include "ConsultasTestSupport.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QDialog;
class QWidget;
class TfrmInquerito;
class TfrmInqueritoConfig;
class TfrmInclusaoInquerito;
class TfrmNutrientes;
class TfrmEscolhaNutrientes;

namespace inqtest {

// TACO foods of the delivered table.
constexpr int Arroz = 3;     // "ARROZ, TIPO 1, COZIDO"
constexpr int Feijao = 561;  // "FEIJÃO, CARIOCA, COZIDO"

struct Inquerito {
    int codigo;
    int paciente;
    QDate data;
    int dias = 1;
    double peso = 70;
    int idade = 30;
    QString observacao{};
};
// Inserts the inquiries (committed) and moves GEN_INQUERITOS_ID to the highest key.
void insereInqueritos(const QString& connectionString, const QList<Inquerito>& inqueritos);

struct Entrada {
    int inquerito;
    int dia;
    QString refeicao;
    int alimento;
    double gramas;
    QString medida = QStringLiteral("ENTRAR COM A QUANTIDADE EM GRAMAS");
    double quantidade = 1;
};
// Inserts food entries (committed).
void insereEntradas(const QString& connectionString, const QList<Entrada>& entradas);

// A three-day inquiry with other foods on each day (TACO numbers of the
// delivered table), and each day's sums worked out by hand from the TACO
// rows (per 100 g: kcal, protein, fat, carbohydrate, calcium, iron):
//   day 1  rice 100 g (128; 2,5; 0,2; 28,1; 4; 0,1)
//          beans 150 g (76; 4,8; 0,5; 13,6; 27; 1,3)
//   day 2  French bread 50 g (300; 8,0; 3,1; 58,6; 16; 1,0)
//          banana 80 g (98; 1,3; 0,1; 26,0; 8; 0,4)
//          boiled egg 50 g (146; 13,3; 9,5; 0,6; 49; 1,5)
//   day 3  grilled chicken breast 120 g (159; 32,0; 2,5; 0,0; 5; 0,3)
//          apple 130 g (56; 0,3; 0; 15,2; 2; 0,1)
//          olive oil 10 g (884; -; 100,0; -; -; -)
constexpr int Pao = 53;       // "PÃO, TRIGO, FRANCÊS"
constexpr int Banana = 182;   // "BANANA, PRATA, CRUA"
constexpr int Ovo = 488;      // "OVO, DE GALINHA, INTEIRO, COZIDO/10MINUTOS"
constexpr int Frango = 410;   // "FRANGO, PEITO, SEM PELE, GRELHADO"
constexpr int Maca = 222;     // "MAÇÃ, FUJI, COM CASCA, CRUA"
constexpr int Azeite = 260;   // "AZEITE, DE OLIVA, EXTRA VIRGEM"
struct TotaisDoDia {
    double kcal, proteina, lipidios, carboidratos, calcio, ferro;
};
inline constexpr TotaisDoDia TotaisTresDias[3] = {
    {242.00, 9.70, 0.95, 48.50, 44.50, 2.05},
    {301.40, 11.69, 6.38, 50.40, 38.90, 1.57},
    {352.00, 38.79, 13.00, 19.76, 8.60, 0.49},
};
// The entries of that inquiry (key `inquerito`), several meals a day.
QList<Entrada> entradasTresDias(int inquerito);

// The label of meal slot i as the delivered settings name it ("01 - CAFÉ DA MANHÃ").
QString rotulo(int slot);

// The inquiry window of a patient, shown without a modal loop (the test
// drives it).
TfrmInquerito* abreInquerito(int paciente);
// Frees the window (rolling back what it left open).
void fechaInquerito();

// The set-up's answer: days, weight, chosen slots; or cancel.
struct Configuracao {
    int dias = 1;
    double peso = 70;
    QList<int> refeicoes{0};
    bool cancela = false;
};
// Fills and confirms (or cancels) the set-up dialog.
void responde(TfrmInqueritoConfig& c, const Configuracao& r);

// One food to enter: the search text, the food's line in the list (its
// name), the measure (the start of its line; empty: the grams line) and the
// quantity.
struct Alimento {
    QString busca;
    QString nome;
    QString medida;
    double quantidade = 100;
};
// Types one food into the food-entry dialog, as a user does with the keys.
void digita(TfrmInclusaoInquerito& d, const Alimento& a);
// Sends a key to the widget with the focus (or to w).
void tecla(QWidget* w, int key);

// Answers every modal window without showing it. Unset answers: the set-up
// confirmed for one day, 70 kg, breakfast; the food entry closed with
// "Encerrar"; the nutrient windows closed.
struct Respostas {
    std::function<void(TfrmInqueritoConfig&)> configuracao;
    std::function<void(TfrmInclusaoInquerito&)> inclusao;
    std::function<void(TfrmNutrientes&)> nutrientes;
    std::function<void(TfrmEscolhaNutrientes&)> escolha;
    std::function<void(QDialog&)> outra;
    QStringList vistas; // objectNames of the windows shown, in order
};
class Respondedor {
public:
    Respondedor();
    ~Respondedor();
    Respostas r;

private:
    testsupport::Respondedor m_respondedor;
};

} // namespace inqtest
