#pragma once
// The tree writer: a file's document with the plan written into its elements (StoreToXMLNode of each kind of file),
// its state comment and namespace declarations, written out whole without the strings left out. The writer of default
// files, of language files the splice writer cannot serve, and of every file while splicing is off.
#include "FileWriter.h"

class TTreeWriter : public TFileWriter
{
public:
    bool Save(TTransResourceFileNode &File, TSavePlan &Plan, std::string *Bytes) override;
    // The document took over elements from another since its last save: their prefixes may need declaring.
    bool CheckPrefixes = false;
};
