/*
 * Rotates the frame in place by one pixel per axis, rows first and then columns. Each helper saves
 * the edge that its shift overwrites, shifts the rest with a move that allows overlap, and puts
 * the saved edge back on the opposite side.
 */
#include "Panning.h"

#include <ostrel/Scene.h>

namespace ostrel {
namespace {

// Holds the wrapped row during a vertical move. Module-wide and unguarded
// like SceneRand: scene operations never run concurrently.
uint8_t rowHold[FrameWidth];

// Bytes in all rows but the wrapped one: 199 * 320 = 63680.
constexpr int RowsMoved = (FrameHeight - 1) * FrameWidth;

uint8_t* Row(uint8_t* frame, int y) { return frame + y * FrameWidth; }

void MoveRowsUp(uint8_t* frame) {
    __builtin_memcpy(rowHold, Row(frame, 0), FrameWidth);
    __builtin_memmove(Row(frame, 0), Row(frame, 1), RowsMoved);
    __builtin_memcpy(Row(frame, FrameHeight - 1), rowHold, FrameWidth);
}

void MoveRowsDown(uint8_t* frame) {
    __builtin_memcpy(rowHold, Row(frame, FrameHeight - 1), FrameWidth);
    __builtin_memmove(Row(frame, 1), Row(frame, 0), RowsMoved);
    __builtin_memcpy(Row(frame, 0), rowHold, FrameWidth);
}

void MoveColumnsRight(uint8_t* frame) {
    for (int y = 0; y < FrameHeight; ++y) {
        uint8_t* row = Row(frame, y);
        const uint8_t kept = row[FrameWidth - 1];
        // Moves 319 bytes, not 320, so the last pixel does not spill into the next row.
        __builtin_memmove(row + 1, row, FrameWidth - 1);
        row[0] = kept;
    }
}

void MoveColumnsLeft(uint8_t* frame) {
    for (int y = 0; y < FrameHeight; ++y) {
        uint8_t* row = Row(frame, y);
        const uint8_t kept = row[0];
        __builtin_memmove(row, row + 1, FrameWidth - 1);
        row[FrameWidth - 1] = kept;
    }
}

}  // namespace

// With Up and Right together, the pixel at row 0, column 319 ends at row 199, column 0.
void PanFrame(uint8_t* frame, VerticalMove vertical, HorizontalMove horizontal) {
    if (vertical == VerticalMove::Up)
        MoveRowsUp(frame);
    else if (vertical == VerticalMove::Down)
        MoveRowsDown(frame);

    if (horizontal == HorizontalMove::Right)
        MoveColumnsRight(frame);
    else if (horizontal == HorizontalMove::Left)
        MoveColumnsLeft(frame);
}

}  // namespace ostrel
