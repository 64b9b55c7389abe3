#pragma once
// The tree writer: a file's document with the plan written into its elements (StoreToXMLNode of each kind of file),
// its state comment and namespace declarations, written out whole without the strings left out. The writer of default
// files, of language files the splice writer cannot serve, and of every file while splicing is off.
#include "FileWriter.h"

#include <pugixml.hpp>

#include <vector>

class TTreeWriter : public TFileWriter
{
public:
    bool Save(TTransResourceFileNode &File, TSavePlan &Plan, std::string *Bytes) override;
    // The document took over elements from another since its last save: their prefixes may need declaring.
    bool CheckPrefixes = false;
    // The state comments that saves added to the document since it was read, for them to go when they empty.
    std::vector<pugi::xml_node> AddedComments;
};
