#pragma once
// "Grupo Selecionado": the box that explains a food group of the settings
// window's group names: the group's title across its top and an
// illustration of the eight exchange groups, the chosen one marked.

#include "platform/ui/Windows.h"

#include <QStringList>

class QLabel;
class QPushButton;

class TfrmHelpGrupos : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmHelpGrupos(QWidget* parent = nullptr);
    ~TfrmHelpGrupos() override;

    // "GRUPO 01 - ARROZ, PÃES, MASSAS, BATATA E MANDIOCA" ... "GRUPO 08 - AÇÚCARES E DOCES".
    static const QStringList Titulos;

    // Shows group 1 to 8 (the adult and the pediatric button of a number alike).
    void MostraGrupo(int Grupo);

    QLabel* lblTitulo = nullptr;
    QLabel* imgGrupos = nullptr;
    QPushButton* btnFechar = nullptr;
};

extern TfrmHelpGrupos* frmHelpGrupos;
