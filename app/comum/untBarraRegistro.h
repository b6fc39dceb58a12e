#pragma once
// The record button bar of the windows that browse and edit records of
// their own (the patient record, the consultation, the inquiry): "Novo",
// "Alterar", "Excluir", "Confirmar", "Cancelar" and "Fechar", and the state
// they take while browsing and while a record is being edited.

#include "platform/ui/Errors.h"

#include <QFrame>
#include <QPushButton>
#include <QString>

#include <initializer_list>

struct BarraRegistro {
    QPushButton* btnNovo = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnFechar = nullptr;
};

// One of the window's own buttons between "Cancelar" and "Fechar": the
// member it goes into, its objectName and caption.
struct BotaoBarra {
    QPushButton** botao;
    const char* nome;
    QString texto;
};

// The bar's panel "pnlBotoes" (45 high, framed) at the foot of `janela`,
// for the window to place.
QFrame* PainelBarraRegistro(QWidget* janela);

// Builds the bar in `barra`, in this order (which is also the order of the
// Tab key): "Novo", "Alterar", "Excluir", "Confirmar", "Cancelar", the
// window's own buttons, a stretch and "Fechar"; every button at least 90 x
// 34. "Confirmar" and "Cancelar" come before the window's own buttons, whose
// place they take while editing.
BarraRegistro MontaBarraRegistro(QWidget* barra, std::initializer_list<BotaoBarra> outros);

// The same, with the six buttons going into the window's members of the
// same names.
template <class Janela>
void MontaBarraRegistro(Janela& j, QWidget* barra, std::initializer_list<BotaoBarra> outros)
{
    const BarraRegistro b = MontaBarraRegistro(barra, outros);
    j.btnNovo = b.btnNovo;
    j.btnAlterar = b.btnAlterar;
    j.btnExcluir = b.btnExcluir;
    j.btnConfirmar = b.btnConfirmar;
    j.btnCancelar = b.btnCancelar;
    j.btnFechar = b.btnFechar;
}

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
