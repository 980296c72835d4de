#pragma once
// The pictures of the tree image list, shared by every tree and list that shows
// landmarks: 0 function, 1 room, 2 group, 3 file, 4 project.
#include <QIcon>

// The picture for an image index; a null icon for an index without a picture.
QIcon TreeIcon(int index);
