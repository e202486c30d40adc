#include "Keys.h"

#include <ostrel/HostServices.h>

namespace kalto {

KeySet KeyForVirtualKey(int virtualKey) {
    switch (virtualKey) {
        case KALTO_VK_RETURN:
            return KeyEnter;
        case KALTO_VK_UP:
            return KeyUp;
        case KALTO_VK_DOWN:
            return KeyDown;
        case KALTO_VK_LEFT:
            return KeyLeft;
        case KALTO_VK_RIGHT:
            return KeyRight;
        default:
            return 0;
    }
}

}  // namespace kalto
