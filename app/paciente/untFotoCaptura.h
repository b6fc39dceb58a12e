#pragma once
// The webcam window: a live preview of the first video input, a capture
// button that freezes the frame (pressed again, it goes live again) and an
// accept button that puts the frame, as the bytes of a bitmap file, into the
// patient window's picture. The frame is encoded in memory: nothing is
// written to disk, so no frame of an earlier patient can be taken.
//
// The camera stands behind FonteCamera; tests install a source of their own
// through TfrmFotoCaptura::FabricaFonte.

#include "platform/ui/Windows.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

// A source of video frames.
class FonteCamera : public QObject {
    Q_OBJECT
public:
    explicit FonteCamera(QObject* parent = nullptr) : QObject(parent) {}
    ~FonteCamera() override = default;

    // Connects to the first video input and starts it. False, with a
    // Portuguese message in *erro, when there is no camera or it cannot start.
    virtual bool Conectar(QString* erro) = 0;
    virtual void Desconectar() = 0;
    // Starts or stops delivering frames (live preview / frozen frame).
    virtual void IniciaPreview() = 0;
    virtual void ParaPreview() = 0;
    virtual bool Conectada() const = 0;

signals:
    void Quadro(const QImage& quadro);
    // The camera failed after it was connected.
    void Falha(const QString& mensagem);
};

// The first video input through Qt Multimedia.
std::unique_ptr<FonteCamera> CriaCameraSistema();

class TfrmFotoCaptura : public ui::Dialog {
    Q_OBJECT
public:
    explicit TfrmFotoCaptura(QWidget* parent = nullptr);
    ~TfrmFotoCaptura() override;

    // Opens the camera; on failure shows the message and returns false
    // (the caller then does not show the window).
    bool Conectar();

    // ---- Controls
    QLabel* imgPreview = nullptr;   // the preview area, top left
    QPushButton* btnTiraFoto = nullptr;
    QPushButton* btnUsaFoto = nullptr;

    // ---- Handlers
    void btnTiraFotoClick();
    void btnUsaFotoClick();

    // The frame the accept button would take (frozen or live).
    QImage QuadroAtual() const { return m_quadro; }
    bool Congelada() const { return m_congelada; }
    FonteCamera* Fonte() const { return m_fonte.get(); }

    // The frame as the bytes of a BMP file ("" when there is none).
    static QByteArray BitmapDoQuadro(const QImage& quadro);

    // Where the window takes its camera from (tests put a fake source here).
    static std::function<std::unique_ptr<FonteCamera>()> FabricaFonte;

    // Preview rate: at most this many frames per second are drawn.
    static constexpr int QuadrosPorSegundo = 20;

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void NovoQuadro(const QImage& quadro);
    void FalhaCamera(const QString& mensagem);
    void MostraQuadro();
    std::unique_ptr<FonteCamera> m_fonte;
    QImage m_quadro;
    bool m_congelada = false;
    bool m_tamanhoAjustado = false;
    QElapsedTimer m_ultimoDesenho;
};

extern TfrmFotoCaptura* frmFotoCaptura;
