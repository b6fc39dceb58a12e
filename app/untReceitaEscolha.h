#pragma once
// The first question of the printed documents: a new document, an issued
// one to load, or nothing. Modal result 1, 2 or 3.

#include "platform/ui/Windows.h"

class QPushButton;

class TfrmReceitaEscolha : public ui::Dialog {
    Q_OBJECT
public:
    enum Escolha { Novo = 1, Carregar = 2, Cancelar = 3 };

    explicit TfrmReceitaEscolha(QWidget* parent = nullptr);
    ~TfrmReceitaEscolha() override;

    QPushButton* btnNovo = nullptr;
    QPushButton* btnCarregar = nullptr;
    QPushButton* btnCancelar = nullptr;
};

extern TfrmReceitaEscolha* frmReceitaEscolha;
