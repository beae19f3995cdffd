#pragma once
// The circles tangent to picked elements: of the current radius touching two elements
// (2010), and touching three elements with no radius given (2020). Both show every candidate
// as a highlighted circle when there is a choice and add the one nearest the next click.
// Command objects registered in TangentCircleCommands.cpp.
