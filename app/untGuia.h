#pragma once
// The dietary-guide box: where the program's food groups and standard plan
// come from, and a link to the guide on the Ministry of Health's site.

#include "platform/ui/Windows.h"

#include <QUrl>

class QLabel;
class QPushButton;

class TfrmGuia : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmGuia(QWidget* parent = nullptr);
    ~TfrmGuia() override;

    // The guide's page: the setting "EnderecoGuiaAlimentar" of the program's
    // key, else the Ministry of Health's publication.
    static QUrl EnderecoGuia();

    QLabel* lblTexto = nullptr;
    QPushButton* btnGuia = nullptr;
    QPushButton* btnFechar = nullptr;

    void btnGuiaClick();
    void btnFecharClick();
};

extern TfrmGuia* frmGuia;
