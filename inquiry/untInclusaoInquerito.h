#pragma once
// The food entry of an inquiry ("Inclusão de Alimentos no Inquérito"): a
// keyboard-driven walk through the chosen meals of one or more consecutive
// days. For the day and meal shown the user types part of a food's name
// (Enter searches), picks the food, a household measure or the grams line,
// and types the quantity; every Enter on the quantity stores one entry. Esc
// moves on to the next chosen meal; after the last meal of a day the next
// day starts; after the last day the dialog says so and closes.
//
// Every statement runs through the inquiry window's qryAuxiliar, in its
// transaction: nothing is committed here.

#include "platform/ui/Windows.h"

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TfrmInquerito;

namespace ui {
class NumberEdit;
}

class TfrmInclusaoInquerito : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmInclusaoInquerito(TfrmInquerito* inquerito);
    ~TfrmInclusaoInquerito() override;

    // ---- Set by the inquiry window before the modal call
    int UltimoDia = 1;                         // last day of this run
    int DiaEntrada = 1;                        // day being entered
    std::array<bool, 14> RefeicoesMarcadas{};  // meal slots 0..13 asked for, the same every day
    int RefeicaoAtual = SemRefeicao;           // slot being entered; SemRefeicao when none is left

    static constexpr int SemRefeicao = 99;
    // The first slot i with pos < i <= 13 that is chosen, or SemRefeicao when
    // there is none (also for pos 13 and pos SemRefeicao); pos -1 gives the
    // first chosen slot.
    static int Proxima_Refeicao(const std::array<bool, 14>& marcadas, int pos);
    int Proxima_Refeicao(int pos) const { return Proxima_Refeicao(RefeicoesMarcadas, pos); }

    // The text of the grams line and the measure it stores.
    static const QString LinhaGramas;   // "ENTRAR COM A QUANTIDADE EM GRAMAS."
    static const QString MedidaGramas;  // "ENTRAR COM A QUANTIDADE EM GRAMAS"
    // A measure line: the name filled with "." to 28 characters, the grams
    // right-aligned in 4 and " g" ("COLHER DE SOPA.............." "  25 g").
    static QString LinhaMedida(const QString& medida, double gramas);

    // ---- Controls
    QLabel* lblDia = nullptr;          // "DIA: " + DiaEntrada
    QLabel* lblRefeicao = nullptr;     // "REFEIÇÃO: " + the meal label
    QLineEdit* txtAlimento = nullptr;  // the food's name (upper case, no digits)
    QListWidget* lstAlimentos = nullptr; // foods found; each item carries ALI_COD__
    QListWidget* lstPorcoes = nullptr;   // the grams line and the food's measures
    ui::NumberEdit* txtQuantidade = nullptr;
    QLabel* lblCalCar = nullptr;
    QLabel* lblCalGor = nullptr;
    QLabel* lblCalPro = nullptr;
    QLabel* lblPerCar = nullptr;
    QLabel* lblPerGor = nullptr;
    QLabel* lblPerPro = nullptr;
    QPushButton* btnProximoDia = nullptr;      // "Ir para o próximo Dia"
    QPushButton* btnProximaRefeicao = nullptr; // "Ir para a próxima Refeição"
    QPushButton* btnEncerrar = nullptr;        // "Encerrar"

    // ---- Behaviour
    void AtualizaRotulos();            // lblDia, lblRefeicao
    void PesquisaAlimento();           // Enter in txtAlimento
    void CarregaPorcoes();             // measures of the selected food
    void ProximaRefeicao();            // Esc in txtAlimento
    void GravaAlimento();              // Enter in txtQuantidade
    void btnProximoDiaClick();
    void btnProximaRefeicaoClick();
    void btnEncerrarClick();
    // The meal label of RefeicaoAtual ("" when no slot is current).
    QString RotuloAtual() const;

    // "txtAlimento" from a successful search up to the next key release in
    // the food list, so that the Enter that searched only loads the first
    // food's measures.
    QString FocoAnterior;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LimpaListas();
    void lstAlimentosKeyUp(int key);
    TfrmInquerito* m_inquerito;
    QStringList m_rotulos; // the 14 meal labels
    bool m_mostrado = false;
};

extern TfrmInclusaoInquerito* frmInclusaoInquerito;
