#pragma once
// The bank of reusable text items of the printed documents, grouped by the
// lookup list RECEITAS_GRUPO: items are added and removed at once, and a
// chosen item is appended to the document being edited.

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/Windows.h"

class QLabel;
class QPushButton;
class QTableView;

namespace ui {
class Memo;
class PickList;
}

class TfrmReceiasCadastro : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmReceiasCadastro(QWidget* parent = nullptr);
    ~TfrmReceiasCadastro() override;

    db::Transaction Transacao;
    db::Query qryReceitas; // every item, by group
    db::QueryModel dtsReceitas;
    db::Query qryGrupos;

    ui::PickList* txtLinha = nullptr;
    ui::Memo* txtReceita = nullptr;
    QPushButton* btnAdicionar = nullptr;
    QPushButton* btnInserir = nullptr;
    QPushButton* btnFechar = nullptr;
    QLabel* lblExcluir = nullptr;
    QTableView* grdReceitas = nullptr;

    void FormCreate();
    void CarregaGrupos();
    void txtLinhaF2();
    void btnAdicionarClick();
    void btnInserirClick();
    void grdReceitasDblClick();
    void btnFecharClick();

    // The document text with an item appended as new lines at its end.
    static QString AcrescentaItem(const QString& texto, const QString& item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReabreLista();
    bool ItemSelecionado() const;
};

extern TfrmReceiasCadastro* frmReceiasCadastro;
