#pragma once
// The first video input through Qt Multimedia, in a module of its own
// (selko-camera, loaded by the webcam window at its first use, see
// CriaCameraSistema in app/untFotoCaptura.cpp): linked into the program,
// Qt Multimedia and the sound and video libraries it brings (PulseAudio,
// codecs) would be loaded and bound at every start, before the first window.
// Only Qt's own types cross between the program and the module.

#include <QImage>
#include <QString>

#include <functional>

class CameraModulo {
public:
    virtual ~CameraModulo() = default;
    // Connects to the first video input and starts it. False, with a
    // Portuguese message in *erro, when there is no camera or it cannot start.
    virtual bool Conectar(QString* erro) = 0;
    virtual void Desconectar() = 0;
    // Frames reach `quadro` only while active (live preview).
    virtual void Ativa(bool ativo) = 0;
    virtual bool Conectada() const = 0;

    // At most `quadrosPorSegundo` frames a second, on the user-interface thread.
    std::function<void(const QImage&)> quadro;
    // The camera failed after it was connected (Portuguese text).
    std::function<void(const QString&)> falha;
};

// The module's one entry point.
extern "C" CameraModulo* selko_camera_cria(int quadrosPorSegundo);
using CriaCameraModulo = CameraModulo* (*)(int);
