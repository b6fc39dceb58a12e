#pragma once
// The documents already issued to one patient; loading one fills the
// document editor with it.

#include "platform/db/Database.h"
#include "platform/db/QueryModel.h"
#include "platform/ui/Windows.h"

class QPushButton;
class QTableView;

class TfrmReceitaLocalizacao : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmReceitaLocalizacao(QWidget* parent = nullptr);
    ~TfrmReceitaLocalizacao() override;

    // The patient's documents, newest first, in the panel's read-only
    // transaction; the caller binds "PACIENTE" and opens it.
    db::Query qryReceitas;
    db::QueryModel dtsReceitas;

    QTableView* grdReceitas = nullptr;
    QPushButton* btnCarregar = nullptr;

    void btnCarregarClick();

private:
};

extern TfrmReceitaLocalizacao* frmReceitaLocalizacao;
