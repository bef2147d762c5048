#include "platform/x11/KeyCodeMap.h"

#include <QHash>

namespace norvexa::platform::x11 {

int systemKeyCode(quint32 keysym) {
    if (keysym >= 'A' && keysym <= 'Z')
        keysym += 'a' - 'A';
    static const QHash<quint32, int> table = {
        {'a', 0},      {'s', 1},      {'d', 2},      {'f', 3},      {'h', 4},      {'g', 5},
        {'z', 6},      {'x', 7},      {'c', 8},      {'v', 9},      {'b', 11},     {'q', 12},
        {'w', 13},     {'e', 14},     {'r', 15},     {'y', 16},     {'t', 17},     {'1', 18},
        {'2', 19},     {'3', 20},     {'4', 21},     {'6', 22},     {'5', 23},     {'=', 24},
        {'9', 25},     {'7', 26},     {'-', 27},     {'8', 28},     {'0', 29},     {']', 30},
        {'o', 31},     {'u', 32},     {'[', 33},     {'i', 34},     {'p', 35},     {0xff0d, 36},
        {'l', 37},     {'j', 38},     {'\'', 39},    {'k', 40},     {';', 41},     {'\\', 42},
        {',', 43},     {'/', 44},     {'n', 45},     {'m', 46},     {'.', 47},     {0xff09, 48},
        {' ', 49},     {'`', 50},     {0xff08, 51},  {0xff1b, 53},  {0xff8d, 76},  {0xffff, 117},
        {0xff50, 115}, {0xff57, 119}, {0xff55, 116}, {0xff56, 121}, {0xff51, 123}, {0xff53, 124},
        {0xff54, 125}, {0xff52, 126},
    };
    return table.value(keysym, -1);
}

} // namespace norvexa::platform::x11
