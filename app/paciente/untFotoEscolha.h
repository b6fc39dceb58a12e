#pragma once
// Where the patient's photograph comes from: the webcam or a picture file.
// Both write straight into the picture of the open patient window; the
// picture reaches the database when the patient is confirmed there.

#include "platform/ui/Windows.h"

#include <QByteArray>

class QPushButton;

// Reads a picture file for a picture column. A bitmap, an icon or a JPEG
// (told by its first bytes) is kept byte for byte; another picture that
// can be read (PNG, GIF, ...) is stored as a JPEG, so it shows again when
// the record is loaded. False, with a Portuguese message in *erro, for a
// file that cannot be read or holds no readable picture.
bool LeArquivoFoto(const QString& arquivo, QByteArray* bytes, QString* erro);

// The picture dialog `imgCarregar` ("Selecione a Imagem a Inserir") of the
// picture fields (photograph, logo), opening in `pasta`, which then holds
// the folder of the chosen file. The file, or "" when cancelled.
QString EscolheArquivoImagem(QWidget* parent, QString& pasta);

class TfrmFotoEscolha : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmFotoEscolha(QWidget* parent = nullptr);
    ~TfrmFotoEscolha() override;

    QPushButton* btnWebCam = nullptr;
    QPushButton* btnComputador = nullptr;
    QPushButton* btnCancelar = nullptr;

    void btnWebCamClick();
    void btnComputadorClick();
    void btnCancelarClick();
};

extern TfrmFotoEscolha* frmFotoEscolha;
