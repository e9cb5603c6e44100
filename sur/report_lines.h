// The surface report's lines: every format the report is written with, in the order the report
// uses them. "\n" ends a line; the report file holds "\r\n" there. The report and the
// benchmarks' floor of it both write from these, so the two cannot drift apart.
#pragma once

namespace report_lines {

inline constexpr char kFile[] = "File : %s\n\n";
inline constexpr char kSurHeader[] = "SurHeader :\n\"%s\" %3.2f\n\n";

inline constexpr char kHpidHeader[] =
    "\nHPID_Header :\ntag      : \"%s\"\nnoBlocks : %d\n\nHPID_data_block :\n";
inline constexpr char kHpidID[] = "0x%08X  - \"%s\"\n";
// After the hardpoint IDs, and after a triangle group's triangles.
inline constexpr char kBlockEnd[] = "\n";

inline constexpr char kPartHeader[] = "IDHeader :\ncrc_id : 0x%08X  - \"%s\"\n";
inline constexpr char kKindScenery[] = "type   : 2  - Scenery\n\n";
inline constexpr char kKindEquipment[] = "type   : 3  - Equip/Ammo/Damage Section\n\n";
inline constexpr char kKindShip[] = "type   : 4  - Ship/Station\n\n";
inline constexpr char kKindUnknown[] = "type   : Unknown\n\n";
inline constexpr char kPartTag[] = "IDHeader_B :\ntag : \"%s\"\n\n";

inline constexpr char kBoxTag[] = "exts_part (bounding box) :\ntag  : \"%s\"\n";
inline constexpr char kBoxMin[] = "xMin : %f\tyMin : %f\tzMin : %f\n";
inline constexpr char kBoxMax[] = "xMax :  %f\tyMax :  %f\tzMax :  %f\n\n";

inline constexpr char kSurfaceHeaderTag[] = "Surface header :\ntag     :\"%s\"\n";
inline constexpr char kOffset1[] = "Offset1 : 0x%04X   (%d) - Offset to next component of HPID\n";
inline constexpr char kPadding[] = "Padding : 0x%04X   - Always 0\n\n";

inline constexpr char kSurface[] = "Surface      :\n";
inline constexpr char kCenter[] = "CenterX      : %f\t CenterY : %f\t CenterZ : %f\n";
inline constexpr char kInertia[] = "InertiaX     : %f\t InertiaY : %f\t InertiaZ : %f\n";
inline constexpr char kRadius[] = "Radius       : %f\n";
inline constexpr char kUnknownByte[] =
    "unknown byte : 0x%02X             - (%d decimal %s binary)\n";
inline constexpr char kOffset1b[] =
    "Offset1b     : 0x%04X   (%d) - always identical to surface_header.offset1\n";
inline constexpr char kPaddingByte[] = "padding byte : 0x%02X             - Always 0\n";
inline constexpr char kOffset2[] = "Offset2      : 0x%08X       - Offset to bit header\n";
inline constexpr char kPadding3[] = "Padding3     : 0x%08X\t0x%08X\t0x%08X    - Always 0\n\n";

inline constexpr char kGroupHeader[] =
    "Triangle group header :\nOffset3      : 0x%08X    - (%d) Offset to vertex buffer\n";
inline constexpr char kTriangleID[] = "TriangleID   : 0x%08X    - \"%s\"\n";
inline constexpr char kPrimitiveList[] =
    "type         : 4             - Primitive = D3DPT_TRIANGLELIST\n";
inline constexpr char kPrimitiveStrip[] =
    "type         : 5             - Primitive = D3DPT_TRIANGLESTRIP\n";
inline constexpr char kPrimitiveUnknown[] = "type         : ?             - Unknown Primitive\n";
inline constexpr char kRefVerts[] = "no_ref_verts : %d\nPadding4     : 0x%02X\n";
inline constexpr char kTricount[] =
    "Tricount     : %d\t     - No of triangles in group (0 -> n-1)\n\n";
inline constexpr char kTriangleList[] =
    "Triangle list :\n"
    "Number\tOpp Tri\tFlag\tVert1\tOffset1\tFlags1\t"
    "Vert2\tOffset2\tFlag2\tVert3\tOffset3\tFlag3\n";
inline constexpr char kTriangle[] = "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\n";

inline constexpr char kVertexList[] = "Vertex list :\nNo\tVertex X\tVertex Y\tVertex Z\tMesh ID\n";
// Numbered from 0 within the part, as the triangles' Vert fields count.
inline constexpr char kVertex[] = "%u\t%f\t%f\t%f\t%s\n";

inline constexpr char kBitsSection[] =
    "\nBits section :\n"
    "Sibling\tTriangles\tCenter X\tCenter Y\tCenter Z\tRadius\t\tUnknown\n";
inline constexpr char kNode[] = "%d\t%d\t\t%f\t%f\t%f\t%f\t0x%08X\n";

}  // namespace report_lines
