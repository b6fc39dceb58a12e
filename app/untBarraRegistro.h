#pragma once
// The record button bar of the windows that browse and edit records of
// their own (the patient record, the consultation, the inquiry): "Novo",
// "Alterar", "Excluir", "Confirmar", "Cancelar" and "Fechar", and the state
// they take while browsing and while a record is being edited.

#include "platform/ui/Errors.h"

#include <QPushButton>

struct BarraRegistro {
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnFechar = nullptr;
};

// The window's buttons of the same names.
template <class Janela>
BarraRegistro BarraDe(const Janela& j)
{
    return {j.btnNovo, j.btnAlterar, j.btnExcluir, j.btnConfirmar, j.btnCancelar, j.btnFechar};
}

// Browsing: "Novo" and "Fechar", and "Alterar" and "Excluir" when there is a
// record. Editing: "Confirmar" and "Cancelar" only. With `escondeInativos`
// "Confirmar" and "Cancelar" are shown only while editing.
void CorrigeBarraRegistro(const BarraRegistro& b, bool editando, bool temRegistro, bool escondeInativos);

// Connects the buttons to the window's handlers of the same names
// (btnNovoClick, ...).
template <class Janela>
void LigaBarraRegistro(Janela* j)
{
    ui::connectClick(j->btnNovo, j, &Janela::btnNovoClick);
    ui::connectClick(j->btnAlterar, j, &Janela::btnAlterarClick);
    ui::connectClick(j->btnExcluir, j, &Janela::btnExcluirClick);
    ui::connectClick(j->btnConfirmar, j, &Janela::btnConfirmarClick);
    ui::connectClick(j->btnCancelar, j, &Janela::btnCancelarClick);
    ui::connectClick(j->btnFechar, j, &Janela::btnFecharClick);
}
