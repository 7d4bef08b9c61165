#pragma once
// The "VBRI" header that Fraunhofer's encoder writes into the first frame,
// always 32 bytes after the 4 header bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace vireo {

struct VBRIHeader {
    static constexpr int Size = 18; // the fixed fields up to the frame count

    bool valid = false;
    uint16_t version = 0;
    uint16_t delay = 0;
    uint16_t quality = 0;
    uint32_t Bytes = 0;
    uint32_t Frames = 0;

    static VBRIHeader parse(QByteArrayView bytes);
    QByteArray render() const;
};

} // namespace vireo
