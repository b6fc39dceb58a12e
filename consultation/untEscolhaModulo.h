#pragma once
// The module and date of a new consultation: "Utilizar Módulo de Adulto"
// (modal result 1), "Utilizar Módulo Pediátrico" (2) or "Cancelar" (3). The
// module buttons write the letter into the consultation window's Modulo; the
// date rule writes the age into the consultation window's age fields.

#include "platform/ui/Windows.h"

class QLineEdit;
class QPushButton;
class TfrmConsultas;

namespace ui {
class DateEdit;
}

class TfrmEscolhaModulo : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmEscolhaModulo(TfrmConsultas* consulta);
    ~TfrmEscolhaModulo() override;

    ui::DateEdit* txtData = nullptr;   // "Data da Consulta:"
    QLineEdit* txtIdade = nullptr;     // "Idade:" (whole years)
    QPushButton* btnAdulto = nullptr;
    QPushButton* btnPediatrico = nullptr;
    QPushButton* btnFechar = nullptr;  // "Cancelar"

    // The date rule: the age at the date, here and in the consultation
    // window, and the suggested module shown pressed.
    void txtDataExit();
    int Idade() const { return m_idade; }
    // The button of the suggested module (shown pressed, holds the focus).
    QPushButton* Sugerido() const;
    void btnAdultoClick();
    void btnPediatricoClick();
    void btnFecharClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TfrmConsultas* m_consulta;
    int m_idade = 0;
};

extern TfrmEscolhaModulo* frmEscolhaModulo;
