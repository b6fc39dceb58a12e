#pragma once
// The help window: the program's manual and help videos (files beside the
// program, opened with the desktop's default application), the database
// path a secretary's workstation must be given, and the dietary-guide box.

#include "platform/ui/Windows.h"

#include <QString>

class QPushButton;

class TfrmAjuda : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmAjuda(QWidget* parent = nullptr);
    ~TfrmAjuda() override;

    // The folder the manual and the videos are taken from: the program's
    // own folder, ending with "/".
    QString Pasta;

    // Opens a file of Pasta with the desktop's default application. A
    // missing file does nothing and shows nothing; returns whether it was
    // handed to the desktop.
    bool AbreArquivo(const QString& nome);

    // What a second workstation types as the database location: this
    // computer's name, ":" and the path of the database file of the given
    // connection string ("127.0.0.1:/dados/DADOS.FDB" on CONSULTORIO gives
    // "CONSULTORIO:/dados/DADOS.FDB").
    static QString CaminhoSecretaria(const QString& caminhoBD, const QString& computador);

    // The videos: button, caption and file, in the window's order.
    struct Video {
        const char* botao;
        const char* titulo;
        const char* arquivo;
    };
    static const QList<Video>& Videos();

    QPushButton* btnConfiguracao = nullptr;
    QPushButton* JvXPButton3 = nullptr;
    QPushButton* JvXPButton4 = nullptr;
    QPushButton* JvXPButton5 = nullptr;
    QPushButton* JvXPButton6 = nullptr;
    QPushButton* JvXPButton7 = nullptr;
    QPushButton* JvXPButton8 = nullptr;
    QPushButton* JvXPButton9 = nullptr;
    QPushButton* JvXPButton10 = nullptr;
    QPushButton* JvXPButton11 = nullptr;
    QPushButton* JvXPButton12 = nullptr;
    QPushButton* JvXPButton13 = nullptr;
    QPushButton* JvXPButton14 = nullptr;
    QPushButton* JvXPButton15 = nullptr;
    QPushButton* JvXPButton16 = nullptr;
    QPushButton* JvXPButton17 = nullptr;
    QPushButton* JvXPButton18 = nullptr;
    QPushButton* JvXPButton19 = nullptr;
    QPushButton* btnAjuda = nullptr;
    QPushButton* JvXPButton20 = nullptr;
    QPushButton* btnGuia = nullptr;
    QPushButton* btnFechar = nullptr;

    void btnAjudaClick();
    void JvXPButton20Click();
    void btnGuiaClick();
    void btnFecharClick();
};

extern TfrmAjuda* frmAjuda;
