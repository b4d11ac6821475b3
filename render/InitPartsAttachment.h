#pragma once
// Fills a living's custom part record: the ids of the bone piece and the added piece, its
// texture and tag, and its placement (rotation x scaling, then the offset as translation).

class TCustomParts;

void InitPartsAttachment(TCustomParts& record, const char* boneParts, const char* parts,
                         const char* textureName, float sx, float sy, float sz, float tx, float ty,
                         float tz, float ax, float ay, float az, const char* tag);
