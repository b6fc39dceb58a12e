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
    std::unique_ptr<ui::ScopedModalRunner> m_runner;
};

} // namespace inqtest
