#pragma once
// The choice of an inquiry of two days or more ("Escolha uma opção"): the
// nutrients of the day shown in the inquiry window or the daily mean of the
// whole inquiry. Each choice opens the nutrient window and then closes this
// dialog; "Cancelar e voltar ao Inquérito" (also Esc) opens nothing.

#include "platform/ui/Windows.h"

class QPushButton;
class TfrmInquerito;

class TfrmEscolhaNutrientes : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmEscolhaNutrientes(TfrmInquerito* inquerito);
    ~TfrmEscolhaNutrientes() override;

    QPushButton* btnDia = nullptr;       // "Consumo de Nutrientes Dia Atual"
    QPushButton* btnMedia = nullptr;     // "Média Diária de Consumos dos Nutrientes"
    QPushButton* btnCancelar = nullptr;  // "Cancelar e voltar ao Inquérito"

    void btnDiaClick();
    void btnMediaClick();
    void btnCancelarClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* event) override;

private:
    TfrmInquerito* m_inquerito;
};

extern TfrmEscolhaNutrientes* frmEscolhaNutrientes;
