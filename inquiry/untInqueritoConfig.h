#pragma once
// The set-up of an inquiry ("Configuração Inicial do Inquérito"): how many
// days it has, the patient's weight and which of the 14 meals are asked for.
// "Confirmar" closes with modal result 1 after its checks, "Cancelar" (also
// Esc and the close box) with 2. The caller reads txtIncremento, txtPeso and
// the check boxes right after the modal call.
//
// The window position, the 14 choices and the number of days are kept under
// the settings key "frmInqueritoConfig" and come back at the next use, also
// in a new program; the weight is asked anew every time.

#include "platform/ui/Windows.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;

namespace ui {
class NumberEdit;
}

class TfrmInqueritoConfig : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmInqueritoConfig(QWidget* parent = nullptr);
    ~TfrmInqueritoConfig() override;

    enum Resultado { Confirmado = 1, Cancelado = 2 };

    QSpinBox* txtIncremento = nullptr;   // number of days, 1..7, arrows only
    ui::NumberEdit* txtPeso = nullptr;   // the patient's weight (kg)
    QGroupBox* grpRefeicoes = nullptr;   // " Refeições   "
    // CheckBox1..CheckBox7: the main meals (left column); CheckBox8..CheckBox14:
    // the extra meal after each (right column).
    std::array<QCheckBox*, 14> CheckBox{};
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;

    // The check box of meal slot 0..13 of the meal labels: slot 0 is
    // CheckBox1, slot 1 CheckBox8, slot 2 CheckBox2, ... slot 13 CheckBox14.
    QCheckBox* CheckBoxDaRefeicao(int slot) const;
    // The 14 choices in slot order.
    std::array<bool, 14> RefeicoesMarcadas() const;
    // The number of days as a whole number.
    int Dias() const;

    void btnConfirmarClick();
    void btnCancelarClick();

    // Checks and stores the choices on every way out.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RestauraEscolhas();
    void GuardaEscolhas();
    bool m_restaurado = false;
};

extern TfrmInqueritoConfig* frmInqueritoConfig;
