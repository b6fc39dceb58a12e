#pragma once
// The portions window "Clique para (+) Adiconar ou (-) Remover Porções": a
// small tool window that stays on top of the consultation being edited. The
// user picks a meal and an increment and presses a group's add or remove
// button; the portions go into the consultation's plan rows through the
// consultation's own query and transaction (committed by its "Confirmar",
// undone by its "Cancelar").

#include <QString>
#include <QWidget>

class TfrmConsultas;

namespace plano {
class IncrementoPorcoes;
class PainelGrupos;
}
namespace ui {
class PickList;
}

class TfrmPorcionamento : public QWidget {
    Q_OBJECT
public:
    // The consultation window is the parent (the consultation shown is its
    // ui::tag(txtData), its module Modulo).
    explicit TfrmPorcionamento(QWidget* parent = nullptr);
    ~TfrmPorcionamento() override;

    ui::PickList* txtRefeicao = nullptr;          // the 14 meal labels, list only
    plano::IncrementoPorcoes* txtIncremento = nullptr;
    plano::PainelGrupos* Grupos = nullptr;        // the eight group panels
    int GrupoAtual = 0;                           // code of the last group pressed

    void FormCreate();
    void AdicionaPorcao(int tag);
    void RemovePorcao(int tag);
    // The meal of a clicked plan row; a label no longer in the list (a meal
    // renamed since) is added to it for the window's life.
    void DefineRefeicao(const QString& refeicao);

private:
    TfrmConsultas* consulta() const;
    void DefineGrupo(int tag);
};

extern TfrmPorcionamento* frmPorcionamento;

// Closes and frees the portions window when it exists (its placement is
// written); returns whether it was open.
bool FechaJanelaPorcoes();

// Closes the portions window for the length of a block (a modal dialog of the
// consultation) and, when it was open and the consultation is still being
// edited, creates and shows it again at the end.
class JanelaPorcoesSuspensa {
public:
    explicit JanelaPorcoesSuspensa(TfrmConsultas* consulta);
    ~JanelaPorcoesSuspensa();
    JanelaPorcoesSuspensa(const JanelaPorcoesSuspensa&) = delete;
    JanelaPorcoesSuspensa& operator=(const JanelaPorcoesSuspensa&) = delete;

private:
    TfrmConsultas* m_consulta;
    bool m_estavaAberta;
};
